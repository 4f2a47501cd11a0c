// How far a merge has come: the estimates for a Ghostscript run and for a copy.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <vector>

#include "document/input_inspection.h"

/// Where a wait for inspections stands: how many of the files waited for are not read
/// yet, and the one to name, the one read longest (or the first still queued).
struct InspectionWait
{
    size_t left = 0;
    wxString path;
};

/// How far a merge has come.
struct MergeProgress
{
    /// False while the inputs are inspected, true once Ghostscript runs or pages are copied.
    bool merging = false;
    /// Share of the work done, 0 to 1; negative when it cannot be told.
    double fraction = -1;
    /// Inputs finished so far, of `inputs`.
    size_t inputsDone = 0;
    size_t inputs = 0;
    /// While the inputs are inspected: the file waited for and how many are still read.
    InspectionWait checking;
};

/// Bytes of the inputs before each input, and of all of them at the end, as the
/// inspection saw their sizes.
std::vector<long long> BytesBefore(const std::vector<InputInspection>& inspections);

/// A Ghostscript run over `inputs` inputs, `finished` of which are followed by their
/// page marker, and the one after them read to `currentShare` (0 to 1; negative when it
/// cannot be told): weighted by size (`bytesBefore` from BytesBefore), the bytes of the
/// finished inputs and how far the current one is read.
MergeProgress GhostscriptProgress(const std::vector<long long>& bytesBefore, size_t inputs, size_t finished,
                                  double currentShare);

/// A copy at input `input` (from 0) with `pagesCopied` pages of all inputs copied, or
/// writing the document, `writtenPercent` of it done. Copying counts for most of the
/// gauge, by pages when the inspection counted every input's, else by inputs; writing
/// fills the rest.
MergeProgress CopyProgress(const std::vector<InputInspection>& inspections, size_t input, long long pagesCopied,
                           bool writing, int writtenPercent);
