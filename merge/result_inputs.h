// Where each input's pages landed in Ghostscript's result, for what the program writes into it.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

#include "document/input_inspection.h"
#include "document/result_rewrite.h"

/// The title of a file's own bookmark: its name without the folder and the extension.
wxString FileBookmarkTitle(const wxString& path);

/// The inputs of a finished Ghostscript run as the result holds them. `markers` holds
/// the pages written after each input (the page markers, one per finished input);
/// an input without a marker delivered nothing. A PDF is complete when it delivered
/// exactly the pages the inspection counted and `pagesSelected` is false (a template
/// that picks pages leaves no way to tell which of an input's pages arrived). Labels are
/// read from `readPaths` (what Ghostscript read for each source) when it is not empty.
std::vector<ResultInput> ResultInputs(const wxArrayString& sources, const std::vector<InputInspection>& inspections,
                                      const std::vector<int>& markers, bool pagesSelected,
                                      const wxArrayString& readPaths = wxArrayString());
