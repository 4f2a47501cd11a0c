#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include "document/reinspection.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace
{
/// Inspects the usual way and counts the files it reads.
struct CountingInspector
{
    int calls = 0;
    InputInspector Get()
    {
        return [this](const wxString& path) {
            ++calls;
            return InspectInput(path);
        };
    }
};
/// Dates the file's last write an hour back: a stamp taken right after a write is not
/// trusted, as a second write within the same tick of the file clock would go unseen.
void Settle(const std::string& path)
{
    timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    clock_gettime(CLOCK_REALTIME, &times[1]);
    times[1].tv_sec -= 3600;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

/// Waits until the file clock has moved past `time`, so that a change made now shows in
/// the times it gives (file systems with coarse times tick every few milliseconds).
void WaitForFileClockPast(const std::string& folder, const timespec& time)
{
    const std::string probe = folder + "/clock";
    for (;;)
    {
        WriteFileText(probe, "tick");
        struct stat info;
        if (stat(probe.c_str(), &info) == 0
            && (info.st_ctim.tv_sec > time.tv_sec
                || (info.st_ctim.tv_sec == time.tv_sec && info.st_ctim.tv_nsec > time.tv_nsec)))
            break;
    }
    std::remove(probe.c_str());
}
} // namespace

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
        {"replaced by a copy", [&] {
             WriteFileText(pdf + ".new", original);
             std::rename((pdf + ".new").c_str(), pdf.c_str());
         }, true},
        {"permissions changed", [&] { chmod(pdf.c_str(), 0400); }, true},
        {"removed", [&] { std::remove(pdf.c_str()); }, true},
    };
    for (const Case& c : cases)
    {
        WriteFileText(pdf, original);
        Settle(pdf);
        const InputInspection known = InspectInput(pdf);
        ASSERT_TRUE(known.stamp.IsSettled());
        ASSERT_EQ(known.pages, 2);
        WaitForFileClockPast(dir.Path(), known.stamp.changed);
        c.apply();

        CountingInspector inspector;
        const InputInspection now = InspectIfChanged(pdf, known, inspector.Get());
        EXPECT_EQ(inspector.calls, c.readAgain ? 1 : 0) << c.change;
        EXPECT_EQ(now.problem, FileExists(pdf) ? InputProblem::None : InputProblem::Missing) << c.change;
    }
}

TEST(Reinspection, AFileChangedSinceItsInspectionIsJudgedByWhatItHoldsNow)
{
    TempDir dir;
    const std::string pdf = dir / "a.pdf";
    ASSERT_TRUE(WritePdf(pdf, {"1", "2", "3"}));
    Settle(pdf);
    const InputInspection known = InspectInput(pdf);
    ASSERT_EQ(known.pages, 3);

    // Cut short, as a download that broke off leaves it.
    const std::string whole = ReadFileText(pdf);
    WriteFileText(pdf, whole.substr(0, whole.size() / 3));
    EXPECT_EQ(InspectIfChanged(pdf, known).problem, InputProblem::Damaged);
}

TEST(Reinspection, WhatWasNeverStampedJustWrittenOrUnreadableIsInspected)
{
    TempDir dir;
    const std::string pdf = dir / "a.pdf";
    ASSERT_TRUE(WritePdf(pdf, {"1"}));
    const auto readsAgain = [&](const InputInspection& known) {
        CountingInspector inspector;
        EXPECT_EQ(InspectIfChanged(pdf, known, inspector.Get()).pages, 1);
        return inspector.calls == 1;
    };
    // The file is unchanged, but was written too shortly before its inspection.
    EXPECT_TRUE(readsAgain(InspectInput(pdf)));
    EXPECT_TRUE(readsAgain(InputInspection()));
    Settle(pdf);
    InputInspection unreadable = InspectInput(pdf);
    unreadable.problem = InputProblem::Unreadable;
    EXPECT_TRUE(readsAgain(unreadable));
}
