#include "frame/destination.h"

wxFileName ComposeDestination(const wxString& folderText, const wxString& fileText)
{
    wxFileName destination(folderText + wxFileName::GetPathSeparator());
    // SetFullName keeps only the final component: a folder typed into the name is dropped.
    destination.SetFullName(fileText);
    destination.SetExt(DestinationExtension);
    return destination;
}

wxString DestinationFolderForm(const wxFileName& destination)
{
    const wxString folder = destination.GetPath();
    if (folder.empty() && destination.IsAbsolute())
        return wxString(wxFileName::GetPathSeparator());
    return folder;
}

wxString DestinationFileForm(const wxFileName& destination)
{
    return destination.GetFullName();
}
