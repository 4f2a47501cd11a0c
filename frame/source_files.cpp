/*
 * Derives a path's display name and judges dropped files by that name's extension alone.
 */
#include "frame/source_files.h"

#include <wx/filename.h>

wxString SourceDisplayName(const wxString& path)
{
    return wxFileName(path).GetFullName();
}

bool IsDroppableSource(const wxString& path)
{
    const wxString name = SourceDisplayName(path);
    // Searches from the end: "a.pdf.txt" yields "txt" and is refused.
    const int dot = name.Find('.', true);
    if (dot == wxNOT_FOUND)
        return false;
    const wxString ext = name.Mid(dot + 1).Lower();
    return ext == "pdf" || ext == "ps";
}
