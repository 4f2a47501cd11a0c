// The copy method of a merge: PostScript inputs turned into PDFs one by one, then every page copied.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "document/input_inspection.h"
#include "merge/merge_request.h"
#include "merge/merge_result.h"

class PendingOutput;

/// How far a copy run has come: written by the run's thread, read by the job's timer.
struct CopyRunProgress
{
    /// The input being converted or copied, from 0.
    std::atomic<size_t> input{0};
    /// Pages copied so far, all inputs together.
    std::atomic<long long> pages{0};
    std::atomic<bool> writing{false};
    /// Share of the writing done, 0 to 100.
    std::atomic<int> percent{0};
};

/// Runs a whole copy merge on the calling thread: writes the document into `output`,
/// checks it (encryption, and the pages each input brought) and hands it to `commit`.
/// Each PostScript input is first converted alone by Ghostscript into a private folder
/// (lossless images, pages turned as its DSC comments say), which is removed at the end.
/// Stops within a second of `cancel` being set, a running Ghostscript included.
/// `inspections` holds one per source.
MergeResult RunCopy(const MergeRequest& request, const std::vector<InputInspection>& inspections, PendingOutput& output,
                    const std::atomic<bool>& cancel, CopyRunProgress& progress, const CommitOutput& commit);
