// One bookmark per source file, written by the program into the real Ghostscript's result
// and read back with qpdf.
#include <gtest/gtest.h>

#include "support/pdf_fixture.h"

#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/merge_job_run.h"
#include "support/temp_dir.h"

namespace
{
using Lines = std::vector<std::string>;

class BookmarksTest : public ::testing::Test
{
protected:
    TempDir dir;
    std::vector<std::string> sources;

    void SetUp() override
    {
        ASSERT_FALSE(GhostscriptPath().empty()) << "Ghostscript is not installed";
        // Two pages with a bookmark each, and between them one that goes to a named
        // destination the file does not define: Ghostscript ends the file's outline there.
        PdfFixture withOwn;
        withOwn.AddPage("O1");
        withOwn.AddPage("O2");
        withOwn.AddTreeDestination("intro", 0);
        withOwn.AddBookmark("Own 1", withOwn.PageDestination(0));
        QPDFObjectHandle nowhere = withOwn.AddBookmark("Nowhere", QPDFObjectHandle::newNull());
        nowhere.removeKey("/Dest");
        nowhere.replaceKey("/A", QPDFObjectHandle::parse("<< /S /GoTo /D (undefined) >>"));
        withOwn.AddBookmark("Own 2", withOwn.PageDestination(1));
        // Without an Info dictionary Ghostscript drops a file's whole outline.
        withOwn.Pdf().getTrailer().replaceKey("/Info", withOwn.Object("<< /Title (Chapter two) >>"));
        const std::string own = dir / "chapter 2 (draft).pdf";
        withOwn.Save(own);
        const std::string plain = dir / "Übersicht.pdf";
        ASSERT_TRUE(WritePdf(plain, {"P1", "P2", "P3"}));
        const std::string postscript = dir / "appendix.ps";
        WritePostScript(postscript, {"S1"});
        sources = {plain, own, postscript, plain};
    }

    Lines Merge(bool bookmarkEachFile)
    {
        MergeJobRun run;
        const std::string out = dir / "out.pdf";
        EXPECT_TRUE(run.Run(sources, out, bookmarkEachFile));
        EXPECT_EQ(run.result.end, MergeEnd::Completed) << run.result.report;
        EXPECT_EQ(PdfPageCount(out), 9);
        return Outlines(QpdfJson(out));
    }
};
} // namespace

TEST_F(BookmarksTest, EachFileGetsAnEntryInListOrderHoldingTheBookmarksOfItsPages)
{
    // The entries of the files after the short outline stay at the top level.
    EXPECT_EQ(Merge(true), (Lines{
                               "Übersicht -> 1",
                               "chapter 2 (draft) -> 4",
                               "  Own 1 -> 4",
                               "appendix -> 6",
                               "Übersicht -> 7",
                           }));
}

TEST_F(BookmarksTest, WithoutTheOptionTheOutlineIsWhatGhostscriptKept)
{
    EXPECT_EQ(Merge(false), (Lines{"Own 1 -> 4"}));
}
