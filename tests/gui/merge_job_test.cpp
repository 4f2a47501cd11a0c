// The merge job on its own: what it reads again of inputs the list inspected before.
#include <gtest/gtest.h>

#include <wx/app.h>

#include <string>
#include <vector>

#include "document/input_inspection.h"
#include "merge/merge_job.h"
#include "support/file_times.h"
#include "support/fixtures.h"
#include "support/merge_wait.h"
#include "support/temp_dir.h"

namespace
{
// Runs a MergeJob without a frame, handing it inspections made beforehand and a pool whose
// function records the paths it is asked to read. The listener stores the result and raises a
// flag, and the test waits on that flag after starting the job. The first run follows an overwrite
// of b.pdf and must fail on that input; the second takes over the inspections of the first and
// must complete.
class Listener : public MergeListener
{
public:
    bool finished = false;
    MergeResult result;

    void OnMergeProgress(const MergeProgress&) override {}
    void OnMergeFinished(const MergeResult& r) override
    {
        result = r;
        finished = true;
    }
};
} // namespace

TEST(MergeJobInspection, OnlyInputsChangedSinceTheyWereInspectedAreReadAgain)
{
    TempDir dir;
    std::vector<std::string> inputs;
    MergeRequest request;
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
    {
        inputs.push_back(dir / name);
        ASSERT_TRUE(WritePdf(inputs.back(), {"1", "2"}));
        ASSERT_TRUE(Settle(inputs.back()));
        request.sources.Add(wxString::FromUTF8(inputs.back()));
        // Entries of known run parallel to sources, so index 1 means b.pdf in both and in the
        // expectations below.
        request.known.push_back(InspectInput(request.sources.Last()));
    }
    request.ghostscriptPath = GhostscriptPath();
    request.argsTemplate = "-q -dNOPAUSE -dBATCH -sDEVICE#pdfwrite -sOutputFile#\"%OUTFILE%\" -f %INFILES%";
    request.destination = wxString::FromUTF8(dir / "merged.pdf");

    // b.pdf is overwritten with something else after the list inspected it.
    WaitForFileClockPast(dir.Path(), request.known[1].stamp.changed);
    const std::string whole = ReadFileText(inputs[1]);
    WriteFileText(inputs[1], "no longer a document\n");

    Listener listener;
    // Listener and list are declared before the job, which refers to both, so they outlive it.
    std::vector<wxString> read;
    MergeJob job(listener, std::make_shared<InspectionPool>([&read](const wxString& path, const std::atomic<bool>&) {
        read.push_back(path);
        return InspectInput(path);
    }));
    ASSERT_TRUE(job.Start(request));
    ASSERT_TRUE(WaitUntil([&] { return listener.finished; }, std::chrono::minutes(1)));

    EXPECT_EQ(read, std::vector<wxString>{request.sources[1]});
    EXPECT_EQ(listener.result.reinspected, std::vector<size_t>{1});
    EXPECT_EQ(listener.result.end, MergeEnd::Failed);
    EXPECT_NE(listener.result.report.find(request.sources[1] + "\" is not a PDF or PostScript file"), wxString::npos)
        << listener.result.report;
    ASSERT_EQ(listener.result.inspections.size(), 3u);
    EXPECT_EQ(listener.result.inspections[1].problem, InputProblem::NotPdfOrPostScript);
    EXPECT_FALSE(FileExists(dir / "merged.pdf"));

    // Mended again, b.pdf is read once more and the merge of all three goes through.
    WriteFileText(inputs[1], whole);
    // Entry 1 now describes the overwritten text, so the restored b.pdf differs from it and counts
    // as changed again.
    request.known = listener.result.inspections;
    read.clear();
    // Left true, the flag would end the next wait at once, with the old result.
    listener.finished = false;
    ASSERT_TRUE(job.Start(request));
    ASSERT_TRUE(WaitUntil([&] { return listener.finished; }, std::chrono::minutes(1)));
    EXPECT_EQ(read, std::vector<wxString>{request.sources[1]});
    EXPECT_EQ(listener.result.reinspected, std::vector<size_t>{1});
    EXPECT_EQ(listener.result.end, MergeEnd::Completed) << listener.result.report;
    // Three inputs of two pages make 6.
    EXPECT_EQ(PdfPageCount(dir / "merged.pdf"), 6);
}
