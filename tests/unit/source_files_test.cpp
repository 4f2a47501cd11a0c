#include <gtest/gtest.h>

#include "frame/source_files.h"

TEST(SourceFiles, DropFilterTakesPdfAndPsInAnyLetterCase)
{
    const std::pair<const char*, bool> cases[] = {
        {"/d/A.PDF", true},         {"/d/b.Ps", true},        {"/d/c.pdf", true},
        {"/d/notes.txt", false},    {"/d/noext", false},      {"/d/archive.pdf.gz", false},
        {"/d.pdf/readme", false},   {"/d/.pdf", true},        {"/d/x.pdfx", false},
        {"/d/two words.ps", true},  {"/d/a\\b.pdf", true},
    };
    for (const auto& [path, accepted] : cases)
        EXPECT_EQ(IsDroppableSource(path), accepted) << path;
}

TEST(SourceFiles, DisplayNameIsTheFinalComponent)
{
    EXPECT_EQ(SourceDisplayName("/home/u/Docs/report.pdf"), "report.pdf");
    EXPECT_EQ(SourceDisplayName("relative/one two.ps"), "one two.ps");
    // A backslash does not separate folders here.
    EXPECT_EQ(SourceDisplayName("/d/a\\b.pdf"), "a\\b.pdf");
}
