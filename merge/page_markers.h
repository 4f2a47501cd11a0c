#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

/// Ghostscript is asked to print this, followed by the number of pages written so far,
/// on a line of its own after every input file: it tells which inputs delivered their
/// pages, and how far a run has come.
inline constexpr const char PageMarker[] = "ZADQ-PAGES ";

/// The command-line text that makes Ghostscript print a page marker, ready to follow a
/// quoted input path; it hands back to file arguments with "-f".
wxString PageMarkerCommand();

/// The input list with a page marker after every path: for each path, a blank, the
/// path between double quotes and the marker command.
wxString MarkedInputList(const wxArrayString& sourcePaths);

/// True for a line that is one of our markers, not a message of Ghostscript's.
bool IsPageMarkerLine(const std::string& line);

/// The page counts the markers in `output` report, in order (one per finished input).
std::vector<int> ReadPageMarkers(const std::string& output);

/// True when the template chooses pages on purpose (-dFirstPage, -dLastPage, -sPageList),
/// so a result with fewer pages than its inputs is what the user asked for.
bool TemplateSelectsPages(const wxString& argsTemplate);
