// The pages a range text selects, and the texts that are refused with their reasons.
#include <gtest/gtest.h>

#include "document/page_range.h"

namespace
{
// One text read against one page count, with either the pages or the refusal expected.
struct Case
{
    const char* text;
    int pageCount;
    // Numbered from 1, in the order they are taken and with repeats kept. Empty for a refused
    // text.
    std::vector<int> pages;
    /// A piece of the refusal; empty when the text is valid.
    const char* refusal;
};

// "z" is the last page and "r" counts back from the end: of 5 pages r1 is 5, r2 is 5 - 2 + 1 = 4,
// and r6 falls before the first. A range may run downwards, so "z-10,2,2" of 12 gives 12, 11, 10,
// 2, 2. The number far too large for an int must be refused as past the end and not wrap around to
// a page that exists.
const Case Cases[] = {
    {"", 5, {1, 2, 3, 4, 5}, ""},
    {"   ", 3, {1, 2, 3}, ""},
    {"1-3,7", 9, {1, 2, 3, 7}, ""},
    {" 1 - 3 , 7 ", 9, {1, 2, 3, 7}, ""},
    {"5-", 7, {5, 6, 7}, ""},
    {"2 -", 3, {2, 3}, ""},
    {"z", 5, {5}, ""},
    {"r1", 5, {5}, ""},
    {"r2", 5, {4}, ""},
    {"z-1", 4, {4, 3, 2, 1}, ""},
    {"3-1", 5, {3, 2, 1}, ""},
    {"2,2,1", 5, {2, 2, 1}, ""},
    {"z-10,2,2", 12, {12, 11, 10, 2, 2}, ""},
    {"r3-z", 5, {3, 4, 5}, ""},
    {"Z", 2, {2}, ""},
    {"9", 5, {}, "page 9 is past the end: this file has 5 pages"},
    {"1-9", 5, {}, "page 9 is past the end: this file has 5 pages"},
    {"2", 1, {}, "page 2 is past the end: this file has 1 page"},
    {"99999999999", 5, {}, "past the end: this file has 5 pages"},
    {"0", 5, {}, "page 0 does not exist"},
    {"0-3", 5, {}, "page 0 does not exist"},
    {"r0", 5, {}, "page r0 does not exist"},
    {"r6", 5, {}, "page r6 is before the first page: this file has 5 pages"},
    {"z", 0, {}, "no pages"},
    {"abc", 5, {}, "\"abc\" is not a page range"},
    {"1,,2", 5, {}, "\"\" is not a page range"},
    {"1,", 5, {}, "is not a page range"},
    {",1", 5, {}, "is not a page range"},
    {"-3", 5, {}, "\"-3\" is not a page range"},
    {"1-3-5", 5, {}, "\"1-3-5\" is not a page range"},
    {"r", 5, {}, "\"r\" is not a page range"},
    {"z5", 5, {}, "\"z5\" is not a page range"},
    {"1--3", 5, {}, "is not a page range"},
    {"1;3", 5, {}, "\"1;3\" is not a page range"},
};

TEST(PageRange, SelectsThePagesOrRefusesWithTheReason)
{
    for (const Case& c : Cases)
    {
        const PageRange range = ParsePageRange(wxString::FromUTF8(c.text), c.pageCount);
        const std::string shown = std::string("\"") + c.text + "\" of " + std::to_string(c.pageCount);
        // A first character other than the terminating zero means that a refusal is expected.
        if (*c.refusal)
        {
            EXPECT_FALSE(range.IsValid()) << shown;
            // A refused text selects nothing, not even the pieces before the mistake.
            EXPECT_TRUE(range.pages.empty()) << shown;
            EXPECT_NE(range.error.utf8_string().find(c.refusal), std::string::npos)
                << shown << ": " << range.error.utf8_string();
        }
        else
        {
            EXPECT_TRUE(range.IsValid()) << shown << ": " << range.error.utf8_string();
            EXPECT_EQ(range.pages, c.pages) << shown;
        }
    }
}

TEST(PageRange, WithoutAPageCountOnlyTheSyntaxAndTheZerosAreJudged)
{
    EXPECT_TRUE(PageRangeSyntaxError("").empty());
    EXPECT_TRUE(PageRangeSyntaxError("2-").empty());
    // 9999 and r40 could exist in some file, so they pass without a count. Page 0 exists in none
    // and is refused even here.
    EXPECT_TRUE(PageRangeSyntaxError("9999, r40-z").empty());
    EXPECT_NE(PageRangeSyntaxError("0").Find("page 0"), wxNOT_FOUND);
    EXPECT_NE(PageRangeSyntaxError("1,x").Find("\"x\""), wxNOT_FOUND);
}

TEST(PageRange, KnowsASelectionOfTheWholeFile)
{
    // The text alone decides, since no page count is given.
    for (const char* whole : {"", " ", "1-z", "1 -", "1-"})
        EXPECT_TRUE(SelectsWholeFile(whole)) << whole;
    // "z-1" changes the order and "1-z,1" repeats a page. "1-5" is the whole of a five-page file
    // only, which the text cannot tell.
    for (const char* part : {"1", "2-z", "z-1", "1-z,1", "1-5"})
        EXPECT_FALSE(SelectsWholeFile(part)) << part;
}

} // namespace
