#include <gtest/gtest.h>

#include "core/command_split.h"
#include "merge/page_markers.h"

TEST(PageMarkers, ReadOnlyTheLinesThatAreWholeMarkers)
{
    const std::string output = "GPL Ghostscript 10.0\n"
                               "ZADQ-PAGES 3\n"
                               "   **** Error: Couldn't initialise file.\n"
                               "ZADQ-PAGES 3\r\n"
                               "xZADQ-PAGES 9\n"
                               "ZADQ-PAGES 4 pages\n"
                               "ZADQ-PAGES \n"
                               "ZADQ-PAGES 12";
    EXPECT_EQ(ReadPageMarkers(output), (std::vector<int>{3, 3, 12}));
    EXPECT_TRUE(ReadPageMarkers("").empty());
}

TEST(PageMarkers, MarkerFollowsEveryInputAsItsOwnArguments)
{
    wxArrayString paths;
    paths.Add("/a b/one.pdf");
    paths.Add("/q\"uote\\.ps");
    const wxArrayString argv = SplitCommandLine("gs -f" + MarkedInputList(paths));
    ASSERT_EQ(argv.size(), 10u);
    EXPECT_EQ(argv[2], "/a b/one.pdf");
    EXPECT_EQ(argv[3], "-c");
    EXPECT_EQ(argv[4], "(\\nZADQ-PAGES ) print currentpagedevice /PageCount get == flush");
    EXPECT_EQ(argv[5], "-f");
    EXPECT_EQ(argv[6], "/q\"uote\\.ps");
    EXPECT_EQ(argv[9], "-f");
}

TEST(PageMarkers, TemplatesThatChoosePages)
{
    const std::pair<const char*, bool> cases[] = {
        {"-dNOPAUSE -sDEVICE#pdfwrite -f %INFILES%", false},
        {"-dFirstPage=2 -f %INFILES%", true},
        {"-dLastPage#4 -f %INFILES%", true},
        {"-sPageList=1,3 -f %INFILES%", true},
        {"-dfirstpage=2 -f %INFILES%", false},
    };
    for (const auto& [text, selects] : cases)
        EXPECT_EQ(TemplateSelectsPages(text), selects) << text;
}
