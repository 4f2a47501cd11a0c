// The destination: the folder and file fields composed into the one path that is written.
#include "merge/destination.h"

#include <wx/intl.h>

#include <climits>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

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

/// Longest file name, in bytes, the folder's file system takes; the usual 255 when it
/// cannot tell (the folder may not exist yet).
size_t LongestName(const wxString& folder)
{
    const long longest = pathconf(folder.fn_str(), _PC_NAME_MAX);
    return longest > 0 ? size_t(longest) : NAME_MAX;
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
    const wxString realFolder = RealFolder(folder);
    resolved.path = realFolder;
    if (!resolved.path.EndsWith("/"))
        resolved.path += "/";
    resolved.path += composed.GetFullName();

    const wxCharBuffer name = composed.GetFullName().fn_str();
    struct stat info;
    if (name.length() > LongestName(realFolder))
        resolved.problem = DestinationProblem::NameTooLong;
    // A link, even to a folder, is replaced like a file; a folder itself cannot be.
    else if (lstat(resolved.path.fn_str(), &info) == 0 && S_ISDIR(info.st_mode))
        resolved.problem = DestinationProblem::IsFolder;
    return resolved;
}

SaveDialogStart DestinationDialogStart(const wxString& folderText, const wxString& fileText, const wxString& home)
{
    const wxFileName composed = ComposeDestination(folderText, fileText);
    SaveDialogStart start;
    start.folder = IsBlank(folderText) ? home : DestinationFolderForm(composed);
    start.file = IsBlank(composed.GetName()) ? wxString(DefaultDestinationFile) : DestinationFileForm(composed);
    return start;
}

wxString MergedDocumentText(const wxString& path, int pages)
{
    const wxFileName document(path);
    const wxString folder = DestinationFolderForm(document);
    if (pages < 0)
        // TRANSLATORS: the merged document's file name, then its folder
        return wxString::Format(_("%s in %s"), document.GetFullName(), folder);
    // TRANSLATORS: the merged document's file name, its number of pages, then its folder
    return wxString::Format(wxPLURAL("%s (%d page) in %s", "%s (%d pages) in %s", pages), document.GetFullName(), pages,
                            folder);
}
