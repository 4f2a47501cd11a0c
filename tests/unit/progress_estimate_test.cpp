// How far a merge has come, estimated from small values.
#include <gtest/gtest.h>

#include <vector>

#include "merge/progress_estimate.h"
#include "support/inspections.h"

namespace
{
// Gives small sizes and page counts to the progress arithmetic and checks the fractions that come
// out. For Ghostscript, BytesBefore first turns the inputs into running totals, which
// GhostscriptProgress combines with the inputs finished and the share read of the current one.
// CopyProgress works on the inspections directly. Sized changes its own copy of an inspection, so
// one helper result can stand for inputs of different sizes.
InputInspection Sized(InputInspection inspection, long long bytes)
{
    inspection.stamp.size = bytes;
    return inspection;
}
} // namespace

TEST(GhostscriptProgress, WeighsTheInputsBySizeAndTheCurrentOneByHowFarItIsRead)
{
    // 100, 300 and 600 bytes; a size the inspection could not tell counts as nothing.
    const std::vector<InputInspection> inputs = {Sized(PdfInspection(1), 100), Sized(PostScriptInspection(), 300),
                                                 Sized(PdfInspection(2), 600), Sized(PdfInspection(1), -1)};
    const std::vector<long long> before = BytesBefore(inputs);
    // One entry more than there are inputs: the last is the total, and the size of -1 adds nothing
    // to it.
    EXPECT_EQ(before, (std::vector<long long>{0, 100, 400, 1000, 1000}));

    const struct
    {
        size_t finished;
        // A negative share means the position is not known and counts as nothing read.
        double share;
        size_t done;
        double fraction;
    } cases[] = {
        {0, -1, 0, 0.0},
        {0, 0.5, 0, 0.05},
        {1, -1, 1, 0.1},
        {1, 0.5, 1, 0.25},
        {2, 1.0, 2, 1.0},
        {3, 0.5, 3, 1.0},
        {4, -1, 4, 1.0},
        // More markers than inputs: a template that runs an input twice.
        {6, -1, 4, 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.finished << " finished, share " << c.share);
        // With one input finished and half of the next read, (100 + 0.5 * 300) / 1000 gives 0.25.
        // Six finished are held to the four inputs there are.
        const MergeProgress progress = GhostscriptProgress(before, inputs.size(), c.finished, c.share);
        EXPECT_TRUE(progress.merging);
        EXPECT_EQ(progress.inputs, 4u);
        EXPECT_EQ(progress.inputsDone, c.done);
        EXPECT_DOUBLE_EQ(progress.fraction, c.fraction);
    }
    // Inputs of no known size: how far cannot be told.
    const std::vector<InputInspection> unsized = {PdfInspection(1), PdfInspection(1)};
    // A negative fraction stands for unknown, which also avoids dividing by a total of zero.
    EXPECT_LT(GhostscriptProgress(BytesBefore(unsized), 2, 1, 0.5).fraction, 0);
}

TEST(CopyProgress, CountsPagesWhenEveryCountIsKnownElseInputsAndWritingFillsTheRest)
{
    const std::vector<InputInspection> pdfs = {PdfInspection(3), PdfInspection(1)};
    const std::vector<InputInspection> withPostScript = {PdfInspection(3), PostScriptInspection()};
    const struct
    {
        const char* what;
        const std::vector<InputInspection>& inputs;
        size_t input;
        long long pages;
        bool writing;
        int percent;
        size_t done;
        // Copying fills the first 0.8 and writing the last 0.2: 2 of 4 pages give 0.4, as does 1
        // of 2 inputs, and writing at 50 percent gives 0.8 + 0.1.
        double fraction;
    } cases[] = {
        {"by pages", pdfs, 0, 2, false, 0, 0, 0.4},
        {"by pages, all copied", pdfs, 1, 4, false, 0, 1, 0.8},
        {"by inputs", withPostScript, 1, 3, false, 0, 1, 0.4},
        {"writing", pdfs, 1, 4, true, 50, 2, 0.9},
        {"written", withPostScript, 1, 5, true, 100, 2, 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const MergeProgress progress = CopyProgress(c.inputs, c.input, c.pages, c.writing, c.percent);
        EXPECT_TRUE(progress.merging);
        EXPECT_EQ(progress.inputs, 2u);
        EXPECT_EQ(progress.inputsDone, c.done);
        EXPECT_DOUBLE_EQ(progress.fraction, c.fraction);
    }
}
