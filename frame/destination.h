#pragma once

#include <wx/filename.h>

/// Extension every merged document gets.
inline constexpr const char DestinationExtension[] = "pdf";

/// Composes the destination from the two fields' texts: the folder text as a folder
/// (relative to the working directory unless absolute), the final component of the
/// file-name text as the name, and always the extension "pdf".
wxFileName ComposeDestination(const wxString& folderText, const wxString& fileText);

/// The folder without a trailing separator; the root keeps its "/".
wxString DestinationFolderForm(const wxFileName& destination);
/// Name and extension, without folder.
wxString DestinationFileForm(const wxFileName& destination);
