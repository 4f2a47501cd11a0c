#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

/// A text as a PostScript string for a pdfmark: a literal string with "\", "(" and ")"
/// escaped when it is plain ASCII, otherwise UTF-16BE with a byte order mark in hex
/// (<FEFF...>), which PDF outlines show in any script.
wxString PdfmarkString(const wxString& text);

/// The title of a file's bookmark: its name without the folder and the extension.
wxString FileBookmarkTitle(const wxString& path);

/// The text that replaces %INFILES% when each file gets a bookmark: for each file, in
/// order, a pdfmark run between the inputs (-c "[/Title ... /OUT pdfmark" -f) and then
/// the quoted path. The bookmark points at the file's first page: counted from
/// `pageCounts` while every earlier count is known (not negative), otherwise at the
/// page Ghostscript writes next. A file's own top-level bookmarks (`ownBookmarks`)
/// are nested under its entry, collapsed. Missing counts read as unknown and none.
/// `afterEach` follows every quoted path (more Ghostscript commands run between inputs).
wxString BuildBookmarkedInputList(const wxArrayString& sourcePaths, const std::vector<int>& pageCounts,
                                  const std::vector<int>& ownBookmarks, const wxString& afterEach = wxString());
