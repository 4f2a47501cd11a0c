// The destination: the folder and file fields composed into the one path that is written.
#pragma once

#include <wx/filename.h>

/// Extension every merged document gets.
inline constexpr const char DestinationExtension[] = "pdf";
/// The name the save dialog offers while the file-name field is empty.
inline constexpr const char DefaultDestinationFile[] = "merged.pdf";

/// Composes the destination from the two fields' texts: the folder text as a folder
/// (relative to the working directory unless absolute), the final component of the
/// file-name text as the name, and always the extension "pdf".
wxFileName ComposeDestination(const wxString& folderText, const wxString& fileText);

/// The folder without a trailing separator; the root keeps its "/".
wxString DestinationFolderForm(const wxFileName& destination);
/// Name and extension, without folder.
wxString DestinationFileForm(const wxFileName& destination);

/// What keeps a destination from being used.
enum class DestinationProblem
{
    None,
    EmptyFolder,
    EmptyFileName,
    /// A folder already has the destination's name: no document can take its place.
    IsFolder,
    /// The name, with its extension, is longer than the folder's file system allows.
    NameTooLong
};

/// The one path a merge writes, decided once before anything runs.
struct ResolvedDestination
{
    DestinationProblem problem = DestinationProblem::None;
    /// Absolute, with "~" expanded and the folder's symbolic links and ".." resolved the
    /// way the file system resolves them (as far as the folder exists).
    wxString path;
};

/// Resolves the two fields' texts to the file that will really be written: a folder of
/// "~" or starting with "~/" is in `home`, a relative one in `cwd`. Blank fields, a
/// file text without a name, a name longer than the file system takes and a folder of
/// that name are refused, so that nothing runs for a document that could not be saved.
ResolvedDestination ResolveDestination(const wxString& folderText, const wxString& fileText, const wxString& home,
                                       const wxString& cwd);

/// Where the save dialog for the destination starts: the folder and file name.
struct SaveDialogStart
{
    wxString folder;
    wxString file;
};

/// The fields' folder and file name as the save dialog shows them; an empty folder field
/// starts in `home`, an empty file-name field with DefaultDestinationFile.
SaveDialogStart DestinationDialogStart(const wxString& folderText, const wxString& fileText, const wxString& home);

/// What a merged document is called in the notice of its completion: its name, pages and
/// folder; without the pages while they are not known.
wxString MergedDocumentText(const wxString& path, int pages);
