// The page markers Ghostscript prints after each input.
#include <gtest/gtest.h>

#include "merge/argument_file.h"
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

TEST(PageMarkers, APdfIsFollowedByItsMarkerAndPostScriptIsEnclosed)
{
    // Each run is entered and left in file mode, its path one argument however it is spelt.
    wxArrayString argv = MarkedInput("/a b/one.pdf", false);
    for (const wxString& argument : MarkedInput("/q\"uote\\.ps", true))
        argv.Add(argument);
    const std::vector<std::string> expected = {
        "/a b/one.pdf", "-c", "ZQM", "-f", "-c", "ZQB", "-f", "/q\"uote\\.ps", "-c", "userdict /ZQE get exec", "-f"};
    ASSERT_EQ(argv.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(argv[i].utf8_string(), expected[i]) << i;
}

TEST(PageMarkers, TheEnclosingIsDefinedAndTheOutermostSaveGivesWayOnlyForPostScript)
{
    const wxArrayString plain = MarkerProcedures(false);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0], "-c");
    EXPECT_TRUE(plain[1].Contains("/ZQM"));
    EXPECT_FALSE(plain[1].Contains("/ZQB"));
    EXPECT_EQ(plain[2], "-f");
    const wxArrayString withPostScript = MarkerProcedures(true);
    ASSERT_EQ(withPostScript.size(), 5u);
    EXPECT_EQ(withPostScript[0], "-dNOOUTERSAVE");
    EXPECT_TRUE(withPostScript[2].StartsWith(plain[1]));
    for (const char* name : {"/ZQB", "/ZQE"})
        EXPECT_TRUE(withPostScript[2].Contains(name)) << name;
    // The orientation comments' handler, a second text after -c.
    EXPECT_TRUE(withPostScript[3].Contains("/ProcessDSCComment"));
    EXPECT_EQ(withPostScript[4], "-f");
    // A long list goes to Ghostscript in an argument file, which takes only so much of one argument.
    for (const wxString& argument : withPostScript)
        EXPECT_LE(argument.utf8_string().size(), MaxArgumentFileArgumentBytes);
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
