/*
 * Builds the Ghostscript input arguments that give each merged file its own outline entry. The
 * list builder walks the files in order, turns each path into a title, encodes it for a pdfmark
 * and puts that mark before the quoted path. A running first-page number links the steps: each
 * file's count moves it on for the next.
 */
#include "merge/bookmarks.h"

#include <wx/filename.h>

#include "core/command_split.h"

wxString PdfmarkString(const wxString& text)
{
    bool ascii = true;
    for (const auto c : text)
        if (c.GetValue() >= 0x80)
            ascii = false;
    if (ascii)
    {
        // Control characters become three octal digits, a tab \011, so a digit that follows in the
        // text is not read as part of the escape.
        wxString literal = "(";
        for (const auto c : text)
        {
            const auto value = c.GetValue();
            if (c == '\\' || c == '(' || c == ')')
                literal << '\\' << c;
            else if (value < 0x20 || value == 0x7F)
                literal << wxString::Format("\\%03o", static_cast<unsigned>(value));
            else
                literal << c;
        }
        return literal + ")";
    }
    wxString hex = "<FEFF";
    for (const auto c : text)
    {
        const unsigned long value = c.GetValue();
        if (value < 0x10000)
        {
            hex << wxString::Format("%04lX", value);
            continue;
        }
        // Above U+FFFF a character takes two units: U+1F600 leaves offset F600 and gives D83D
        // DE00.
        const unsigned long offset = value - 0x10000;
        hex << wxString::Format("%04lX%04lX", 0xD800 + (offset >> 10), 0xDC00 + (offset & 0x3FF));
    }
    return hex + ">";
}

wxString FileBookmarkTitle(const wxString& path)
{
    return wxFileName(path).GetName();
}

wxString BuildBookmarkedInputList(const wxArrayString& sourcePaths, const std::vector<int>& pageCounts,
                                  const std::vector<int>& ownBookmarks, const wxString& afterEach)
{
    wxString list;
    long firstPage = 1;
    for (size_t i = 0; i < sourcePaths.size(); ++i)
    {
        wxString mark = "[/Title " + PdfmarkString(FileBookmarkTitle(sourcePaths[i]));
        // Without /Page a bookmark goes to the page pdfwrite produces next, which is the
        // file's first page unless an earlier file made none.
        if (firstPage > 0)
            mark << wxString::Format(" /Page %ld", firstPage);
        mark << " /View [/XYZ null null null]";
        const int own = i < ownBookmarks.size() ? ownBookmarks[i] : 0;
        if (own > 0)
            mark << wxString::Format(" /Count -%d", own);
        mark << " /OUT pdfmark";
        list << " -c \"" << EscapeQuotes(mark) << "\" -f \"" << EscapeQuotes(sourcePaths[i]) << '"' << afterEach;

        const int pages = i < pageCounts.size() ? pageCounts[i] : -1;
        // Zero means unknown and stays so: counts of 3, -1, 2 give /Page 1, /Page 4, then no
        // /Page.
        firstPage = (firstPage > 0 && pages >= 0) ? firstPage + pages : 0;
    }
    return list;
}
