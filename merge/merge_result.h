// What a finished merge tells the window.
#pragma once

#include <wx/string.h>

#include <vector>

#include "document/input_inspection.h"

enum class MergeEnd
{
    Completed,
    /// The document replaced the destination, but Ghostscript reported errors.
    CompletedWithReports,
    Failed,
    Cancelled
};

/// The end of one merge run: how it ended and what the user is shown.
struct MergeResult
{
    MergeEnd end = MergeEnd::Failed;
    /// Ghostscript ran (the destination is remembered once it has).
    bool ghostscriptRan = false;
    /// The text of the box to show: the failure, or the warning; empty otherwise.
    wxString report;
    /// Ghostscript's kept messages, for the box's details, one per line.
    wxString details;
    /// Pages of the document that replaced the destination; negative when none did.
    int pages = -1;
    /// What the inspection found, one per source, when it finished.
    std::vector<InputInspection> inspections;
    /// The sources whose inspection is not the one the request knew (changed since, or
    /// never inspected), ascending: all the list has to take over.
    std::vector<size_t> reinspected;
};
