// The checks pdfquormer-merge makes before a merge, and the request they come to.
#pragma once

#include <wx/string.h>

#include <functional>
#include <vector>

#include "cli/merge_arguments.h"
#include "core/preferences.h"
#include "merge/merge_request.h"

/// Exit statuses of pdfquormer-merge.
enum ExitStatus
{
    ExitWritten = 0,
    ExitRefused = 1,
    ExitUsage = 2
};

/// A merge ready to start, or why it may not.
struct PreparedMerge
{
    MergeRequest request;
    /// Translated, one per fault, each naming its file; empty when the merge may start.
    std::vector<wxString> refusals;
    ExitStatus status = ExitWritten;
    /// Pages each input gives the result (its chosen pages); -1 where not known before the merge.
    std::vector<int> pages;
    /// The inputs were not all looked at: a stop was asked for meanwhile.
    bool stopped = false;
};

/// Makes the checks the window makes before a merge, every input inspected and each
/// bad one named with its full path: the method, Ghostscript's path and arguments, the
/// passwords, the output (never one of the inputs, never a folder, with `noClobber`
/// never an existing file) and the chosen pages against each input's page count.
/// Relative paths are taken in `cwd`. `stop` is asked between two inputs.
PreparedMerge PrepareMerge(const MergeArguments& arguments, const Preferences& preferences, const wxString& cwd,
                           const std::function<bool()>& stop);
