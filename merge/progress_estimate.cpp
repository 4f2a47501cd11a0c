// How far a merge has come: the estimates for a Ghostscript run and for a copy.
#include "merge/progress_estimate.h"

#include <algorithm>

namespace
{
/// The copying's share of the gauge; writing the document fills the rest.
constexpr double CopyingShare = 0.8;
} // namespace

// The list has one entry more than there are inputs: sizes 100, -1 and 300 give 0, 100, 100, 400.
// A negative size counts as 0, so the sums never go down.
std::vector<long long> BytesBefore(const std::vector<InputInspection>& inspections)
{
    std::vector<long long> before;
    before.reserve(inspections.size() + 1);
    long long total = 0;
    for (const InputInspection& inspection : inspections)
    {
        before.push_back(total);
        total += std::max<long long>(inspection.stamp.size, 0);
    }
    before.push_back(total);
    return before;
}

MergeProgress GhostscriptProgress(const std::vector<long long>& bytesBefore, size_t inputs, size_t finished,
                                  double currentShare)
{
    MergeProgress progress;
    progress.merging = true;
    progress.inputs = inputs;
    progress.inputsDone = std::min(finished, inputs);
    const long long total = bytesBefore.empty() ? 0 : bytesBefore.back();
    // Leaves the fraction at -1. The length check also protects the indexing below, which reaches
    // entry `inputs` once every input is finished.
    if (total <= 0 || bytesBefore.size() != inputs + 1)
        return progress;
    const size_t current = progress.inputsDone;
    long long done = bytesBefore[current];
    if (current < inputs && currentShare > 0)
    {
        // With entries 0, 100, 400, one input finished and a share of 0.5, done is 100 + 150 = 250
        // and the fraction 0.625.
        const long long size = bytesBefore[current + 1] - bytesBefore[current];
        done += static_cast<long long>(std::min(currentShare, 1.0) * double(size));
    }
    progress.fraction = double(done) / double(total);
    return progress;
}

MergeProgress CopyProgress(const std::vector<InputInspection>& inspections, size_t input, long long pagesCopied,
                           bool writing, int writtenPercent)
{
    MergeProgress progress;
    progress.merging = true;
    progress.inputs = inspections.size();
    progress.inputsDone = writing ? progress.inputs : std::min(input, progress.inputs);
    long long known = 0;
    bool allKnown = true;
    for (const auto& inspection : inspections)
    {
        // One input that is no PDF, or has no page count, makes the page total useless, and the
        // gauge then goes by inputs.
        allKnown = allKnown && inspection.kind == InputKind::Pdf && inspection.pages >= 0;
        known += std::max(0, inspection.pages);
    }
    // Half written gives 0.8 + 0.2 * 50 / 100 = 0.9. When copying, 30 of 120 known pages give 0.8
    // * 0.25 = 0.2. With no inputs the fraction stays -1.
    if (writing)
        progress.fraction = CopyingShare + (1 - CopyingShare) * writtenPercent / 100.0;
    else if (allKnown && known > 0)
        progress.fraction = CopyingShare * std::min(1.0, double(pagesCopied) / double(known));
    else if (progress.inputs > 0)
        progress.fraction = CopyingShare * double(progress.inputsDone) / double(progress.inputs);
    return progress;
}
