// The pages a user chooses from one file: libqpdf's page-range syntax and what people type.
#pragma once

#include <wx/string.h>

#include <vector>

/// The pages a range text selects from a file, or why it selects none.
struct PageRange
{
    /// Page numbers from 1, in the chosen order, repeats kept; empty when refused.
    std::vector<int> pages;
    /// Translated, naming the number at fault and the file's page count; empty when valid.
    wxString error;

    bool IsValid() const { return error.empty(); }
};

/// The range text as libqpdf reads it: white space removed, letters in lower case, and a range open at its end
/// ("5-") closed with "z". Empty stays empty.
wxString NormalizedPageRange(const wxString& text);

/// The pages `text` selects from a file of `pageCount` pages, in libqpdf's syntax
/// ("1-3,7", "z" the last page, "r2" the second-to-last, "z-1" reversed, repeats
/// allowed) with white space anywhere and "5-" for 5 to the end; an empty text selects
/// every page. A page past the end, a zero, or text the syntax refuses is refused
/// with a message; nothing is ever clamped.
PageRange ParsePageRange(const wxString& text, int pageCount);

/// Only the syntax and the zeros of `text`, for a file whose page count is not known yet
/// (PostScript); the pages are chosen once it is.
wxString PageRangeSyntaxError(const wxString& text);

/// True when `text` selects every page once, in order, from any file (empty or "1-z").
bool SelectsWholeFile(const wxString& text);
