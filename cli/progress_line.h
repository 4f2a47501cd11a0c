// The one line of progress pdfquormer-merge redraws on a terminal.
#pragma once

#include <wx/string.h>

#include <vector>

#include "merge/progress_estimate.h"

/// A bar with the share done, then the files done and, when every input's page count is
/// known (`pages`, one per input, -1 where not), the pages of the finished files; at
/// most `width` characters.
wxString ProgressLine(const MergeProgress& progress, const std::vector<int>& pages, int width);
