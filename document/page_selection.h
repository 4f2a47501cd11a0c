// A PDF of the pages chosen from one file, turned and padded, with its structure following them.
#pragma once

#include <wx/string.h>

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

/// The pages to take from one file and what becomes of them.
struct PageSelection
{
    /// A range text as ParsePageRange reads it; empty takes every page.
    wxString pages;
    /// Quarter turns clockwise added to each chosen page's own turn.
    int quarterTurns = 0;
    /// Adds a blank page at the end when the chosen pages are odd in number.
    bool padOdd = false;
};

struct SelectedPages
{
    /// The PDF was written.
    bool written = false;
    /// The range does not fit the file (ParsePageRange's words); nothing was written.
    wxString refusal;
    /// libqpdf's or the system's words when the file could not be read or written.
    std::string error;
    /// Pages of the written PDF, a blank one included.
    int pages = 0;
    /// Pages of the file it was chosen from.
    int filePages = 0;
};

/// Writes the pages `selection` chooses from the PDF at `input` (bytes as the system knows
/// them) into a new PDF at `output`, in the chosen order; a page chosen twice appears
/// twice, as two page objects sharing content. Only the chosen pages' objects are read.
/// Each page is turned on top of its own (inherited) /Rotate. Everything that pointed at
/// a page left out goes: bookmarks (their children move up to the nearest kept
/// bookmark), links, named destinations, structure elements, form fields whose every
/// widget went, article threads and an opening destination. Each page keeps its own
/// label; a second copy of a page carries no form widget (the field stays on the first
/// copy) and no tags. The blank page takes the size and turn of the last chosen page and
/// continues its label's numbering. Streams are copied as they are, unencrypted.
SelectedPages WriteSelectedPages(const std::string& input, const PageSelection& selection, const std::string& output);

/// A blank page, direct, with the size (MediaBox, CropBox) and turn of `page`, whose
/// inherited attributes must be its own; US Letter when it has no size.
QPDFObjectHandle BlankPageLike(QPDFObjectHandle page);
