// What the window shows of a file's page choice: the Pages cell, the dialog's line, the turns.
#include <gtest/gtest.h>

#include "merge/page_choices.h"

TEST(PageChoices, ThePagesCellShowsTheCountTheChoiceAndTheTurn)
{
    struct Case
    {
        // -1 stands for a file whose pages are not counted, unlike 0 for one that has none.
        int pageCount;
        const char* pages;
        int quarterTurns;
        const char* cell;
        // The number of pages the choice yields, or -1 where it cannot be told.
        int chosen;
    };
    // "1-3,7,z" gives 3 + 1 + 1 = 5 pages, and " 10- " gives 10, 11 and 12. "z-1" takes all twelve
    // in reverse and so still reads "12 of 12", where an empty choice shows the bare count. A turn
    // is added after either form.
    const Case cases[] = {
        {12, "", 0, "12", 12},
        {12, "1-3,7,z", 0, "5 of 12", 5},
        {12, " 10- ", 0, "3 of 12", 3},
        {12, "z-1", 0, "12 of 12", 12},
        {12, "", 1, "12, turned right", 12},
        {12, "1", 2, "1 of 12, upside down", 1},
        {12, "1", 3, "1 of 12, turned left", 1},
        // Four turns are none.
        {12, "", 4, "12", 12},
        // The file shrank when read again: the choice stays as typed and counts as unknown.
        {5, "1-9", 0, "1-9", -1},
        {5, "9", 1, "9, turned right", -1},
        // Not counted (yet).
        {-1, "", 0, "", -1},
        {-1, "2-3", 0, "2-3", -1},
        {0, "", 0, "0", 0},
    };
    for (const Case& c : cases)
    {
        // Names the row in a failure message, as both expectations are shared by all rows.
        SCOPED_TRACE(testing::Message() << c.pageCount << " pages, \"" << c.pages << "\", " << c.quarterTurns);
        const PageChoice choice{c.pages, c.quarterTurns};
        EXPECT_EQ(PagesCellText(c.pageCount, choice), c.cell);
        EXPECT_EQ(ChosenPageCount(choice, c.pageCount), c.chosen);
    }
}

TEST(PageChoices, TheDialogsLineCountsTheChosenPagesOrSaysWhatIsWrong)
{
    EXPECT_EQ(DescribePageText("1-3,7, z", 12).text, "5 of 12 pages");
    EXPECT_TRUE(DescribePageText("1-3,7, z", 12).valid);
    EXPECT_EQ(DescribePageText("", 12).text, "12 of 12 pages");
    EXPECT_EQ(DescribePageText("1", 1).text, "1 of 1 page");
    EXPECT_EQ(DescribePageText("1,1,1", 2).text, "3 of 2 pages") << "repeats count";

    // The message names the end of the range as typed, 9, and not 6, the first page that is
    // missing.
    const PagesLine past = DescribePageText("1-9", 5);
    EXPECT_FALSE(past.valid);
    EXPECT_EQ(past.text, "page 9 is past the end: this file has 5 pages");
    EXPECT_FALSE(DescribePageText("0", 5).valid);
    EXPECT_FALSE(DescribePageText("1-3;7", 5).valid);
    EXPECT_NE(DescribePageText("1-3;7", 5).text.Find("1-3;7"), wxNOT_FOUND) << "names what it cannot read";
}

TEST(PageChoices, OnlyAReadFileWithPagesCanBeChosenFrom)
{
    InputInspection counted;
    counted.kind = InputKind::Pdf;
    counted.pages = 4;
    // Copied from the readable file and then changed, so that the lock and the unknown count are
    // all that differs.
    InputInspection locked = counted;
    locked.problem = InputProblem::NeedsPassword;
    locked.pages = -1;
    InputInspection damaged;
    damaged.kind = InputKind::Pdf;
    damaged.damaged = true;
    InputInspection postScript;
    postScript.kind = InputKind::PostScript;
    // The file was read without a problem, and the count of zero alone rules out a choice.
    InputInspection empty = counted;
    empty.pages = 0;
    const std::pair<InputInspection, const char*> cases[] = {
        {counted, ""},
        {InputInspection(), "has not been read yet"},
        {locked, "needs a password"},
        {damaged, "is damaged"},
        {postScript, "is PostScript, whose pages are counted only when it is merged"},
        {empty, "has no pages"},
    };
    for (const auto& [inspection, reason] : cases)
    {
        SCOPED_TRACE(reason);
        EXPECT_EQ(NoPageChoiceReason(inspection), reason);
        // Ties the two functions together: choosing is possible exactly when no reason against it
        // is given.
        EXPECT_EQ(PagesCanBeChosen(inspection), *reason == '\0');
    }
}

TEST(PageChoices, TurnsWrapAroundBothWaysAndTheKeptTextDropsAWholeFile)
{
    // Turns count in quarters and stay within 0 to 3. Going left from 0 must give 3, where the
    // plain C++ remainder of -1 by 4 would be -1.
    EXPECT_EQ(TurnedBy(0, 1), 1);
    EXPECT_EQ(TurnedBy(3, 1), 0);
    EXPECT_EQ(TurnedBy(0, -1), 3);
    EXPECT_EQ(TurnedBy(1, -1), 0);
    int turns = 0;
    for (int i = 0; i < 4; ++i)
        turns = TurnedBy(turns, 1);
    EXPECT_EQ(turns, 0);

    // Blanks around the text go, but those inside stay as typed.
    EXPECT_EQ(StoredPageText("  1-3, 7 "), "1-3, 7");
    // A range that covers the whole file in order is stored as no choice at all, however it is
    // spelt. "z-1" below is kept because it reverses the pages.
    EXPECT_EQ(StoredPageText(" 1 - z "), "");
    EXPECT_EQ(StoredPageText("   "), "");
    EXPECT_EQ(StoredPageText("z-1"), "z-1");
}
