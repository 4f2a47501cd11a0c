// Inputs inspected again only when their file changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include <sys/stat.h>

#include "document/reinspection.h"
#include "support/file_times.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace
{
/// Inspects the usual way and counts the files it reads.
struct CountingInspector
{
    int calls = 0;
    // The returned function captures this object, so the inspector has to outlive it; every copy
    // of the function adds to the same count.
    InputInspector Get()
    {
        return [this](const wxString& path) {
            ++calls;
            return InspectInput(path);
        };
    }
};
} // namespace

// Each case inspects a settled file, applies one change and asks again. Whether the inspector ran
// shows if the earlier inspection was reused. Equal bytes are not enough for reuse: rewriting them
// or renaming a copy over the file still counts as a change.
TEST(Reinspection, OnlyAFileThatIsNoLongerTheInspectedOneIsReadAgain)
{
    TempDir dir;
    const std::string pdf = dir / "a.pdf";
    ASSERT_TRUE(WritePdf(dir / "original.pdf", {"1", "2"}));
    const std::string original = ReadFileText(dir / "original.pdf");

    struct Case
    {
        const char* change;
        std::function<void()> apply;
        bool readAgain;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"read by someone else", [&] { ReadFileText(pdf); }, false},
        {"the same bytes written again", [&] { WriteFileText(pdf, original); }, true},
        {"replaced by a copy",
         [&] {
             WriteFileText(pdf + ".new", original);
             std::rename((pdf + ".new").c_str(), pdf.c_str());
         },
         true},
        {"permissions changed", [&] { chmod(pdf.c_str(), 0400); }, true},
        {"removed", [&] { std::remove(pdf.c_str()); }, true},
    };
    for (const Case& c : cases)
    {
        WriteFileText(pdf, original);
        ASSERT_TRUE(Settle(pdf));
        const InputInspection known = InspectInput(pdf);
        ASSERT_TRUE(known.stamp.IsSettled());
        ASSERT_EQ(known.pages, 2);
        // Without this wait a change could fall into the same clock tick as the recorded change
        // time, and the file would look untouched.
        WaitForFileClockPast(dir.Path(), known.stamp.changed);
        c.apply();

        CountingInspector inspector;
        const InputInspection now = InspectIfChanged(pdf, known, inspector.Get());
        EXPECT_EQ(inspector.calls, c.readAgain ? 1 : 0) << c.change;
        // The removed file also costs one call: it is the inspector that finds it missing.
        EXPECT_EQ(now.problem, FileExists(pdf) ? InputProblem::None : InputProblem::Missing) << c.change;
    }
}

TEST(Reinspection, AFileChangedSinceItsInspectionIsJudgedByWhatItHoldsNow)
{
    TempDir dir;
    const std::string pdf = dir / "a.pdf";
    ASSERT_TRUE(WritePdf(pdf, {"1", "2", "3"}));
    ASSERT_TRUE(Settle(pdf));
    const InputInspection known = InspectInput(pdf);
    ASSERT_EQ(known.pages, 3);

    // Cut short, as a download that broke off leaves it.
    const std::string whole = ReadFileText(pdf);
    // A PDF keeps its cross-reference table and trailer at the end, so the first third alone has
    // lost both.
    WriteFileText(pdf, whole.substr(0, whole.size() / 3));
    // Ghostscript is left to recover what it can; its pages are no longer known.
    const InputInspection now = InspectIfChanged(pdf, known);
    // Had the earlier inspection been reused, it would still say three pages and no damage.
    EXPECT_TRUE(now.damaged);
    EXPECT_EQ(now.pages, -1);
}

TEST(Reinspection, WhatWasNeverStampedJustWrittenOrUnreadableIsInspected)
{
    TempDir dir;
    const std::string pdf = dir / "a.pdf";
    ASSERT_TRUE(WritePdf(pdf, {"1"}));
    // Besides counting the call, this checks that the answer is the fresh one: a default
    // inspection passed in must still come back with one page.
    const auto readsAgain = [&](const InputInspection& known) {
        CountingInspector inspector;
        EXPECT_EQ(InspectIfChanged(pdf, known, inspector.Get()).pages, 1);
        return inspector.calls == 1;
    };
    // The file is unchanged, but was written too shortly before its inspection.
    EXPECT_TRUE(readsAgain(InspectInput(pdf)));
    EXPECT_TRUE(readsAgain(InputInspection()));
    // From here the stamp alone would allow reuse, so only the problem set by hand below can cause
    // another read.
    ASSERT_TRUE(Settle(pdf));
    InputInspection unreadable = InspectInput(pdf);
    unreadable.problem = InputProblem::Unreadable;
    EXPECT_TRUE(readsAgain(unreadable));
}
