// What a merge run comes to: the one result every step of a run gives and the window reads.
#pragma once

#include <wx/string.h>

#include <functional>
#include <vector>

#include "document/input_inspection.h"

class PendingOutput;

enum class MergeEnd
{
    Completed,
    /// The document replaced the destination, but Ghostscript reported errors or pages
    /// of damaged inputs were recovered.
    CompletedWithReports,
    Failed,
    /// Cancelled by the user: nothing to report.
    Cancelled
};

/// The end of one merge run, or of one of its steps: how it ended and what the user is shown.
struct MergeResult
{
    MergeEnd end = MergeEnd::Failed;
    /// The inputs were read, by Ghostscript or by the copy (the destination is then remembered).
    bool inputsRead = false;
    /// The text of the box to show: the failure, or the warning; empty otherwise.
    wxString report;
    /// Ghostscript's or libqpdf's kept messages, for the box's details, one per line.
    wxString details;
    /// Pages of the document that replaced the destination (of the checked document, for a
    /// step before the commit); negative when there is none.
    int pages = -1;
    /// What the inspection found, one per source, when it finished.
    std::vector<InputInspection> inspections;
    /// The sources whose inspection is not the one the request knew (changed since, or
    /// never inspected), ascending: all the list has to take over.
    std::vector<size_t> reinspected;

    /// True while the run may go on to its next step, and at its end when it replaced the destination.
    bool Completes() const { return end == MergeEnd::Completed || end == MergeEnd::CompletedWithReports; }
};

/// Puts a finished document in the destination's place unless the run is cancelled
/// first: Completed, Cancelled, or Failed when it cannot take the name. The job's, given
/// to the step that finishes the document.
using CommitOutput = std::function<MergeEnd(PendingOutput&)>;
