// What the result rewrite is told about each input.
#include <gtest/gtest.h>

#include "merge/result_inputs.h"
#include "support/inspections.h"

// The markers are running page totals, one after each input. An input starts at the total before
// it and holds the difference: 3, 5, 7, 11 gives starts 0, 3, 5, 7 and lengths 3, 2, 2, 4. Inputs
// beyond the last marker start at that total with no pages, as with 3, 5, where the last two both
// start at 5.
TEST(ResultInputs, EachInputStartsWhereTheMarkersSayTheOneBeforeEnded)
{
    // The titles lose only the last extension, so a dot inside the name stays.
    const wxArrayString sources = wxSplit("/d/Annual report.2024.pdf|/d/card.PS|/d/noext|/d/last.pdf", '|', '\0');
    const std::vector<InputInspection> inspections = {PdfInspection(3, true), PostScriptInspection(), PdfInspection(2),
                                                      PdfInspection(4, true)};
    struct Expected
    {
        const char* title;
        long long firstPage;
        long long pages;
        // True only for a PDF that brought as many pages as its inspection counted, and not when a
        // template picked pages. A PostScript input has no count to compare with, so it stays
        // false.
        bool complete;
    };
    const struct
    {
        const char* what;
        std::vector<int> markers;
        bool pagesSelected;
        std::vector<Expected> expected;
    } cases[] = {
        {"all delivered",
         {3, 5, 7, 11},
         false,
         {{"Annual report.2024", 0, 3, true}, {"card", 3, 2, false}, {"noext", 5, 2, true}, {"last", 7, 4, true}}},
        {"a PDF short of a page",
         {3, 5, 6, 10},
         false,
         {{"Annual report.2024", 0, 3, true}, {"card", 3, 2, false}, {"noext", 5, 1, false}, {"last", 6, 4, true}}},
        {"the run ended early",
         {3, 5},
         false,
         {{"Annual report.2024", 0, 3, true}, {"card", 3, 2, false}, {"noext", 5, 0, false}, {"last", 5, 0, false}}},
        {"pages picked by the template",
         {3, 5, 7, 11},
         true,
         {{"Annual report.2024", 0, 3, false}, {"card", 3, 2, false}, {"noext", 5, 2, false}, {"last", 7, 4, false}}},
    };
    for (const auto& c : cases)
    {
        const std::vector<ResultInput> inputs = ResultInputs(sources, inspections, c.markers, c.pagesSelected);
        ASSERT_EQ(inputs.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < inputs.size(); ++i)
        {
            SCOPED_TRACE(std::string(c.what) + ", input " + std::to_string(i));
            EXPECT_EQ(inputs[i].path, sources[i].utf8_string());
            EXPECT_EQ(inputs[i].title, c.expected[i].title);
            EXPECT_EQ(inputs[i].firstPage, c.expected[i].firstPage);
            EXPECT_EQ(inputs[i].pages, c.expected[i].pages);
            EXPECT_EQ(inputs[i].complete, c.expected[i].complete);
            // The kind comes from the inspection, not the name: the input without an extension is
            // a PDF here.
            EXPECT_EQ(inputs[i].pdf, inspections[i].kind == InputKind::Pdf);
            EXPECT_EQ(inputs[i].hasPageLabels, inspections[i].hasPageLabels);
        }
    }
}
