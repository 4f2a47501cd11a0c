// Everything one merge needs, copied when it starts.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

#include "core/preferences.h"
#include "document/input_inspection.h"
#include "document/security.h"

/// Which pages of one source go into the result, and how far they are turned.
struct PageChoice
{
    /// A page range as the user typed it (libqpdf's syntax, see ParsePageRange);
    /// empty means every page.
    wxString pages;
    /// Quarter turns clockwise added to each chosen page's own turn, 0 to 3.
    int quarterTurns = 0;

    /// True when the choice leaves the file as it is: every page, in order, unturned.
    bool IsWholeFile() const;
};

/// Everything one merge needs, copied when it starts so the window may change later.
struct MergeRequest
{
    MergeRequest() = default;
    MergeRequest(const MergeRequest&) = default;
    MergeRequest& operator=(const MergeRequest&) = default;
    /// wxArrayString only copies: moving swaps the sources instead, so that handing the
    /// job a list of thousands of paths copies none of them on the event loop.
    MergeRequest(MergeRequest&& other);
    MergeRequest& operator=(MergeRequest&& other);

    wxString ghostscriptPath;
    wxString argsTemplate;
    SecuritySettings security;
    wxArrayString sources;
    /// The resolved destination: the one file that is written.
    wxString destination;
    /// Give each source a bookmark of its own in the result.
    bool bookmarkEachFile = false;
    MergeMethod method = MergeMethod::Ghostscript;
    /// Ask before a rewrite that would lose parts of the inputs (form fields, scripts...).
    bool warnLossyRewrite = true;
    /// The pages chosen of each source, in the same order (may be shorter: a source
    /// without a choice is merged whole, unturned).
    std::vector<PageChoice> choices;
    /// Add a blank page after each source but the last whose chosen pages are odd in number.
    bool padOddFiles = false;
    /// What an earlier inspection found for each source, in the same order (may be
    /// shorter); a source whose file has not changed since is not read again.
    std::vector<InputInspection> known;
};
