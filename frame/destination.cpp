#include "frame/destination.h"

#include <climits>
#include <cstdlib>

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

namespace
{
bool IsBlank(const wxString& text)
{
    return wxString(text).Trim(true).Trim(false).empty();
}

/// The folder as the file system resolves it; the text itself when it does not exist.
wxString RealFolder(const wxString& folder)
{
    char resolved[PATH_MAX];
    if (!realpath(folder.fn_str(), resolved))
        return folder;
    return wxString(resolved, *wxConvFileName);
}
} // namespace

ResolvedDestination ResolveDestination(const wxString& folderText, const wxString& fileText, const wxString& home,
                                       const wxString& cwd)
{
    ResolvedDestination resolved;
    if (IsBlank(folderText))
    {
        resolved.problem = DestinationProblem::EmptyFolder;
        return resolved;
    }
    const wxFileName composed = ComposeDestination(folderText, fileText);
    if (IsBlank(composed.GetName()))
    {
        resolved.problem = DestinationProblem::EmptyFileName;
        return resolved;
    }

    // The file dialogs show the home folder as "~": typed, it means the same.
    wxString folder = folderText;
    if (folder == "~" || folder.StartsWith("~/"))
        folder = home + folder.Mid(1);
    if (!folder.StartsWith("/"))
        folder = cwd + "/" + folder;
    resolved.path = RealFolder(folder);
    if (!resolved.path.EndsWith("/"))
        resolved.path += "/";
    resolved.path += composed.GetFullName();
    return resolved;
}
