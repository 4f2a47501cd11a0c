// Every input accounted for by the page markers.
#include <gtest/gtest.h>

#include "merge/input_accounting.h"
#include "support/string_lists.h"
#include "support/inspections.h"

// Markers are running page totals, one for each input that reached its end, so an input's own
// pages are its marker less the one before: {2, 5, 6} means 2, 3 and 1. Inputs left without a
// marker are judged by the pages after the last one.
TEST(InputAccounting, EveryInputIsAccountedForByItsMarkerOrByThePagesAfterIt)
{
    struct Case
    {
        const char* name;
        std::vector<InputInspection> inputs;
        std::vector<int> markers;
        int resultPages;
        std::string endedEarly;
        std::vector<std::string> notRead;
        std::vector<std::string> missing;
        // -1 where the total cannot be told. A known shortfall still has a total: a 3-page PDF
        // that delivered 4 - 2 = 2 pages leaves it at 2 + 3 = 5.
        int expected;
    };
    // With markers {1} and a 2-page PDF left, a result of 3 pages leaves 3 - 1 = 2, so that PDF is
    // whole; a result of 2 leaves 1, so it ended early. A last PostScript input with no marker and
    // no pages left over is missing.
    const Case cases[] = {
        {"all marked and whole",
         {PdfInspection(2), PostScriptInspection(), PdfInspection(1)},
         {2, 5, 6},
         6,
         "",
         {},
         {},
         6},
        {"all PDFs: the sum of their pages", {PdfInspection(2), PdfInspection(1)}, {2, 3}, 3, "", {}, {}, 3},
        {"all marked, counts from the markers",
         {PostScriptInspection(), PostScriptInspection()},
         {2, 5},
         5,
         "",
         {},
         {},
         5},
        {"a file that quit first: the rest never read",
         {PostScriptInspection(), PdfInspection(1), PdfInspection(1)},
         {},
         1,
         "a",
         {"b", "c"},
         {},
         -1},
        {"stopped in the middle",
         {PdfInspection(1), PostScriptInspection(), PdfInspection(1), PdfInspection(2)},
         {1},
         2,
         "b",
         {"c", "d"},
         {},
         -1},
        {"the last PostScript ended without its marker: its pages went with it",
         {PdfInspection(1), PdfInspection(1), PostScriptInspection()},
         {1, 2},
         2,
         "",
         {},
         {"c"},
         -1},
        {"the last PDF ended without its marker but whole",
         {PdfInspection(1), PdfInspection(2)},
         {1},
         3,
         "",
         {},
         {},
         3},
        {"the last PDF ended short", {PdfInspection(1), PdfInspection(2)}, {1}, 2, "b", {}, {}, -1},
        {"markers lost after a PDF, every later page there",
         {PdfInspection(1), PdfInspection(1), PdfInspection(1)},
         {},
         3,
         "",
         {},
         {},
         3},
        {"markers lost after a PDF, a later PostScript cannot be counted",
         {PdfInspection(1), PdfInspection(1), PostScriptInspection()},
         {},
         4,
         "a",
         {"b", "c"},
         {},
         -1},
        {"a PDF that delivered fewer pages", {PdfInspection(2), PdfInspection(3)}, {2, 4}, 4, "", {}, {"b"}, 5},
        {"a damaged PDF nothing was recovered from",
         {PdfInspection(1), DamagedPdfInspection()},
         {1, 1},
         1,
         "",
         {},
         {"b"},
         1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        wxArrayString sources;
        // Names follow position, "a" for the first input, so the letters in the table identify
        // inputs in the returned lists.
        for (size_t i = 0; i < c.inputs.size(); ++i)
            sources.Add(wxString(char('a' + i)));
        const InputAccount account = AccountForInputs(sources, c.inputs, c.markers, c.resultPages);
        EXPECT_EQ(account.endedEarly.utf8_string(), c.endedEarly);
        EXPECT_EQ(ToUtf8Strings(account.notRead), c.notRead);
        EXPECT_EQ(ToUtf8Strings(account.missingPages), c.missing);
        // notRead needs no part in this: in the table it is filled only where endedEarly is.
        EXPECT_EQ(account.Complete(), c.endedEarly.empty() && c.missing.empty());
        EXPECT_EQ(account.expectedPages, c.expected);
    }
}

// A damaged PDF is not measured against a page count; what it delivered is its full share. That is
// 4 - 1 = 3 pages for two.pdf and 5 - 4 = 1 behind the last marker for three.pdf, and both count
// towards the expected total.
TEST(InputAccounting, DamagedPdfsTellHowManyPagesWereRecovered)
{
    const wxArrayString sources = ToArrayString({"/d/one.pdf", "/d/two.pdf", "/d/three.pdf"});
    // Marked, and the last one without its marker: its pages are the rest of the result.
    const InputAccount account =
        AccountForInputs(sources, {PdfInspection(1), DamagedPdfInspection(), DamagedPdfInspection()}, {1, 4}, 5);
    EXPECT_TRUE(account.Complete());
    EXPECT_EQ(RecoveredInputsReport(account),
              "\"/d/two.pdf\" was damaged: 3 pages recovered\n\"/d/three.pdf\" was damaged: 1 page recovered");
    EXPECT_EQ(account.expectedPages, 5);
}

TEST(InputAccounting, ReportsNameWhoEndedTheRunWhoWasNotReadAndWhereItStopped)
{
    const wxArrayString sources = ToArrayString({"/d/quit.ps", "/d/one.pdf", "/d/two.pdf"});
    const InputAccount account =
        AccountForInputs(sources, {PostScriptInspection(), PdfInspection(1), PdfInspection(1)}, {}, 1);
    EXPECT_EQ(IncompleteInputsReport(account), "\"/d/quit.ps\" ended Ghostscript before the files after it were read."
                                               "\n\n\"/d/one.pdf\" was not read.\n\"/d/two.pdf\" was not read.");
    // The number of markers so far is the index of the input in progress; once it equals the
    // number of inputs, none is being read and the name is empty.
    EXPECT_EQ(InputBeingRead(sources, {}), "/d/quit.ps");
    EXPECT_EQ(InputBeingRead(sources, {1, 2}), "/d/two.pdf");
    EXPECT_EQ(InputBeingRead(sources, {1, 2, 3}), "");

    // All three markers arrived, so no input ended the run; one.pdf took the total from 1 to 2,
    // one page of its 2, and is reported alone.
    const InputAccount missing =
        AccountForInputs(sources, {PostScriptInspection(), PdfInspection(2), PdfInspection(1)}, {1, 2, 3}, 3);
    EXPECT_EQ(IncompleteInputsReport(missing), "Pages of these files are missing from the result:\n/d/one.pdf");
}
