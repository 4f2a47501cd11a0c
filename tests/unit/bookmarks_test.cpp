/*
 * Checks how input files become bookmarks in the merged PDF, from the title text to the arguments
 * Ghostscript receives. A title is taken from the file name, written as a PostScript string and
 * placed in a pdfmark before its file, with a page number as long as the counts of the earlier
 * files are known. Most list tests split the built text again with SplitCommandLine and compare
 * arguments, so the quoting is tested by a round trip. The last test covers the step from
 * inspection results to that list.
 */
#include <gtest/gtest.h>

#include "core/command_split.h"
#include "document/argument_template.h"
#include "document/security.h"
#include "merge/bookmarks.h"
#include "merge/page_markers.h"
#include "merge/command_line.h"
#include "support/string_lists.h"

TEST(Bookmarks, TitlesBecomePostScriptStrings)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Plain ASCII becomes a literal string with parentheses and backslashes escaped and a tab
    // written in octal. Other text becomes hexadecimal UTF-16, high byte first, after the mark
    // FEFF. For U+1D11E, subtracting 10000 leaves D11E, whose upper bits give D834 and whose low
    // ten bits give DD1E.
    const Case cases[] = {
        {"report", "(report)"},
        {"a (draft) \\ b", "(a \\(draft\\) \\\\ b)"},
        {"tab\there", "(tab\\011here)"},
        {"say \"hi\" 100%", "(say \"hi\" 100%)"},
        {"", "()"},
        {"Über", "<FEFF00DC006200650072>"},
        {"日本", "<FEFF65E5672C>"},
        {"a\xF0\x9D\x84\x9E", "<FEFF0061D834DD1E>"}, // outside the basic plane: a surrogate pair
    };
    for (const auto& c : cases)
        EXPECT_EQ(PdfmarkString(wxString::FromUTF8(c.text)).utf8_string(), c.expected) << c.text;
}

TEST(Bookmarks, TitleIsTheNameWithoutFolderAndExtension)
{
    // Only the last extension is dropped, so ".2024" stays.
    EXPECT_EQ(FileBookmarkTitle("/d/Annual report.2024.pdf"), "Annual report.2024");
    EXPECT_EQ(FileBookmarkTitle("/d/noext"), "noext");
    EXPECT_EQ(FileBookmarkTitle("rel/x.PS"), "x");
}

TEST(Bookmarks, InputListPutsAMarkBeforeEachFile)
{
    struct Case
    {
        const char* name;
        std::vector<int> pages;
        std::vector<int> own;
        std::vector<std::string> expected;
    };
    const std::string v = " /View [/XYZ null null null]";
    // Each page number is 1 plus the pages before it: counts of 2, 5 and 1 give 1, 3 and 8. A
    // count of -1 is unknown, so later marks carry no /Page, while the first file is on page 1
    // even without counts. The negative /Count makes the entry start closed over its three
    // children.
    const Case cases[] = {
        {"pages known, own bookmarks nested collapsed",
         {2, 5, 1},
         {0, 3, 0},
         {"-c", "[/Title (a) /Page 1" + v + " /OUT pdfmark", "-f", "/d/a.pdf", "-c",
          "[/Title (b c) /Page 3" + v + " /Count -3 /OUT pdfmark", "-f", "/d/b c.ps", "-c",
          "[/Title (a) /Page 8" + v + " /OUT pdfmark", "-f", "/e/a.pdf"}},
        {"an unknown count: the rest go to the next page written",
         {2, -1, 1},
         {},
         {"-c", "[/Title (a) /Page 1" + v + " /OUT pdfmark", "-f", "/d/a.pdf", "-c",
          "[/Title (b c) /Page 3" + v + " /OUT pdfmark", "-f", "/d/b c.ps", "-c",
          "[/Title (a)" + v + " /OUT pdfmark", "-f", "/e/a.pdf"}},
        {"no counts at all",
         {},
         {},
         {"-c", "[/Title (a) /Page 1" + v + " /OUT pdfmark", "-f", "/d/a.pdf", "-c",
          "[/Title (b c)" + v + " /OUT pdfmark", "-f", "/d/b c.ps", "-c", "[/Title (a)" + v + " /OUT pdfmark",
          "-f", "/e/a.pdf"}},
    };
    const wxArrayString paths = ToArrayString({"/d/a.pdf", "/d/b c.ps", "/e/a.pdf"});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToUtf8Strings(SplitCommandLine(BuildBookmarkedInputList(paths, c.pages, c.own))), c.expected);
    }
}

TEST(Bookmarks, AwkwardNamesSurviveTheCommandLine)
{
    const wxArrayString paths = ToArrayString({"/d/say \"hi\"\\.pdf", "/d/x\\.pdf"});
    const auto argv = ToUtf8Strings(SplitCommandLine(BuildBookmarkedInputList(paths, {1, 1}, {})));
    // Four arguments for each file: "-c", the mark, "-f" and the path. The marks are therefore at
    // 1 and 5, the paths at 3 and 7.
    ASSERT_EQ(argv.size(), 8u);
    // The backslash is doubled in the title, for PostScript, but stays single in the path.
    EXPECT_EQ(argv[1], "[/Title (say \"hi\"\\\\) /Page 1 /View [/XYZ null null null] /OUT pdfmark");
    EXPECT_EQ(argv[3], "/d/say \"hi\"\\.pdf");
    EXPECT_EQ(argv[7], "/d/x\\.pdf");
}

TEST(Bookmarks, RunInputListMarksEveryFileAndBookmarksOnlyWhenAsked)
{
    const wxArrayString paths = ToArrayString({"/d/a.pdf", "/d/b.ps"});
    std::vector<InputInspection> inspections(2);
    inspections[0].kind = InputKind::Pdf;
    inspections[0].pages = 1;
    inspections[0].topLevelOutlines = 3;
    // No page count is set for the PostScript file; the expected list below treats it as unknown,
    // -1.
    inspections[1].kind = InputKind::PostScript;
    // Off: the plain list, with the page markers a run reads.
    EXPECT_EQ(RunInputList(paths, inspections, false), MarkedInputList(paths));
    // On: a mark before each file, placed and nested by what the inspection found.
    EXPECT_EQ(RunInputList(paths, inspections, true),
              BuildBookmarkedInputList(paths, {1, -1}, {3, 0}, PageMarkerCommand()));
    // Nothing is put between "gs" and the list, so the list has to begin with a blank of its own.
    // That puts "-c" at 1 and the first mark at 2.
    const wxArrayString argv = SplitCommandLine("gs" + RunInputList(paths, inspections, true));
    EXPECT_EQ(argv[2], "[/Title (a) /Page 1 /View [/XYZ null null null] /Count -3 /OUT pdfmark");
    EXPECT_EQ(argv[4], "/d/a.pdf");
    EXPECT_EQ(argv[5], "-c");
    // The page marker follows the file it belongs to, and its line break is still a PostScript
    // escape at this point.
    EXPECT_TRUE(argv[6].StartsWith("(\\nZADQ-PAGES ) print")) << argv[6];
}
