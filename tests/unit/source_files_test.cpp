// Which files join the list, how they show and sort.
#include <gtest/gtest.h>

#include <fnmatch.h>

#include <string>
#include <vector>

#include "merge/source_files.h"
#include "support/file_name_conversion.h"

// Only the last extension of the final component counts: "archive.pdf.gz" ends in gz, and the
// ".pdf" in "/d.pdf/readme" belongs to a folder. A name that is nothing but ".pdf" is still
// accepted.
TEST(SourceFiles, DropFilterTakesPdfAndPsInAnyLetterCase)
{
    const std::pair<const char*, bool> cases[] = {
        {"/d/A.PDF", true},        {"/d/b.Ps", true},     {"/d/c.pdf", true},
        {"/d/notes.txt", false},   {"/d/noext", false},   {"/d/archive.pdf.gz", false},
        {"/d.pdf/readme", false},  {"/d/.pdf", true},     {"/d/x.pdfx", false},
        {"/d/two words.ps", true}, {"/d/a\\b.pdf", true},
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

// CommandLineFiles drops the first argument, the program name, and joins relative names to the
// given folder. DroppableSources and SkippedSources then split that one list between them, each
// keeping its order.
TEST(SourceFiles, CommandLineFilesAreMadeAbsoluteAndFilteredLikeADrop)
{
    wxArrayString arguments;
    // "--help" has no special meaning here: it becomes a path like the others and ends up among
    // the skipped.
    for (const char* a : {"pdfquormer", "b.pdf", "/abs/A.PS", "notes.txt", "sub/c.Pdf", "--help", "noext"})
        arguments.Add(a);
    const wxArrayString sources = DroppableSources(CommandLineFiles(arguments, "/work dir"));
    const std::vector<wxString> expected = {"/work dir/b.pdf", "/abs/A.PS", "/work dir/sub/c.Pdf"};
    EXPECT_EQ(std::vector<wxString>(sources.begin(), sources.end()), expected);
    EXPECT_TRUE(CommandLineFiles(wxArrayString(1, "pdfquormer"), "/w").empty());
    // The skipped ones, in their order, for the word about them.
    const wxArrayString skipped = SkippedSources(CommandLineFiles(arguments, "/work dir"));
    const std::vector<wxString> expectedSkipped = {"/work dir/notes.txt", "/work dir/--help", "/work dir/noext"};
    EXPECT_EQ(std::vector<wxString>(skipped.begin(), skipped.end()), expectedSkipped);
}

// A name that is not valid UTF-8 is taken as a drop takes it: its bytes come back
// unchanged when the file is opened.
TEST(SourceFiles, CommandLineNamesAreTakenAsBytes)
{
    // Nothing below uses this object by name, so what counts is that it exists before the first
    // name is converted and lives until the last fn_str().
    ApplicationFileNames conversion;
    // E9 followed by a dot, a lone 80 and FF are all invalid in UTF-8, while C3 A9 is a valid
    // pair. A hex escape swallows every hex digit after it, so a new name must not put a letter
    // from a to f or a digit right behind one.
    const std::vector<std::string> arguments = {"pdfquormer", "caf\xE9.pdf", "/abs/\x80\xFF.ps",
                                                "r\xC3\xA9sum\xC3\xA9.pdf"};
    const wxArrayString files = CommandLineFiles(ArgumentsAsFileNames(arguments), "/work dir");
    std::vector<std::string> bytes;
    for (const wxString& file : files)
    {
        const wxCharBuffer buffer = file.fn_str();
        bytes.emplace_back(buffer.data(), buffer.length());
    }
    EXPECT_EQ(bytes, (std::vector<std::string>{"/work dir/caf\xE9.pdf", "/abs/\x80\xFF.ps",
                                               "/work dir/r\xC3\xA9sum\xC3\xA9.pdf"}));
    EXPECT_EQ(DroppableSources(files).size(), 3u);
    // A valid name reads as its text.
    EXPECT_EQ(files[2], wxString::FromUTF8("/work dir/r\xC3\xA9sum\xC3\xA9.pdf"));
}

TEST(SourceFiles, SkippedFilesAreCountedAndTheFirstIsNamed)
{
    // A count of zero gives an empty text even though a path is passed.
    EXPECT_EQ(SkippedSourcesText(0, "/d/x.txt"), "");
    EXPECT_EQ(SkippedSourcesText(1, "/d/notes.txt"), "Skipped 1 file that is not PDF or PostScript: notes.txt");
    EXPECT_EQ(SkippedSourcesText(3, "/d/scan.jpg"),
              "Skipped 3 files that are not PDF or PostScript, the first: scan.jpg");
}

TEST(SourceFiles, NaturalComparisonIgnoresCaseAndReadsNumbersByValue)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };
    // Digit runs compare as numbers of any length: 99999999999999999999 does not fit in 64 bits,
    // yet it sorts below the 21-digit number, and this decides before the trailing "a" is reached.
    // The hyphen in "2024-12" is no minus sign, or 12 would sort before 9. Leading zeros do not
    // break a tie. "report 2.pdf" precedes "report.pdf" because a space sorts before a dot.
    const Case cases[] = {
        {"a2.pdf", "a10.pdf", -1},
        {"a10.pdf", "a2.pdf", 1},
        {"Chapter 9", "chapter 10", -1},
        {"ABC.pdf", "abc.pdf", 0},
        {"a.pdf", "B.pdf", -1},
        {"page007", "page7", 0},
        {"page007", "page8", -1},
        {"x1y2", "x1y10", -1},
        {"a", "a1", -1},
        {"2024-12.pdf", "2024-9.pdf", 1},
        {"", "a", -1},
        {"99999999999999999999a", "100000000000000000000", -1},
        {"report.pdf", "report 2.pdf", 1},
    };
    for (const auto& c : cases)
    {
        const int result = CompareNatural(c.a, c.b);
        // Only the sign of the result is compared, so CompareNatural may return any positive or
        // negative number.
        EXPECT_EQ((result > 0) - (result < 0), c.expected) << c.a << " <> " << c.b;
    }
}

TEST(SourceFiles, NaturalOrderIsStableForEqualNames)
{
    const std::vector<wxString> names = {"b10.pdf", "A.pdf", "b2.pdf", "a.PDF", "B2.pdf", "a.pdf"};
    // The result lists old indices in their new order. The three spellings of a.pdf keep their
    // input order 1, 3, 5, then come the two b2 names, 2 and 4, and b10 at 0 is last.
    EXPECT_EQ(NaturalOrder(names), (std::vector<size_t>{1, 3, 5, 2, 4, 0}));
    EXPECT_TRUE(NaturalOrder({}).empty());
}

TEST(SourceFiles, StepMovesKeepTheBlockAndStopAtTheEdges)
{
    using V = std::vector<size_t>;
    // In order, the value at each position is the old index of the entry that now stands there;
    // newSelection holds the new positions of the selected entries.
    struct Case
    {
        V selected;
        int step;
        V order;
        V newSelection;
    };
    // Each selected entry trades places with its unselected neighbour, so {1, 3} moved up gives 1,
    // 0, 3, 2, 4. If one entry is at the edge, none moves, not even those with room, which keeps
    // the gaps between them.
    const Case cases[] = {
        {{1}, -1, {1, 0, 2, 3, 4}, {0}},
        {{1, 2}, -1, {1, 2, 0, 3, 4}, {0, 1}},
        {{1, 3}, -1, {1, 0, 3, 2, 4}, {0, 2}},
        {{0, 3}, -1, {0, 1, 2, 3, 4}, {0, 3}}, // the first is at the top: nothing moves
        {{2, 3}, +1, {0, 1, 4, 2, 3}, {3, 4}},
        {{0, 2}, +1, {1, 0, 3, 2, 4}, {1, 3}},
        {{3, 4}, +1, {0, 1, 2, 3, 4}, {3, 4}}, // the last is at the bottom
        {{}, +1, {0, 1, 2, 3, 4}, {}},
    };
    for (const auto& c : cases)
    {
        const Reordering r = MoveSelectionBy(5, c.selected, c.step);
        // The empty selection is a valid case, so its first element must not be read for the
        // message.
        EXPECT_EQ(r.order, c.order) << "step " << c.step << " first " << (c.selected.empty() ? -1 : int(c.selected[0]));
        EXPECT_EQ(r.selected, c.newSelection);
    }
}

TEST(SourceFiles, DroppedSelectionLandsTogetherAtTheDropIndex)
{
    using V = std::vector<size_t>;
    struct Case
    {
        V selected;
        size_t at;
        V order;
        V newSelection;
    };
    // The drop index counts entries of the old list, so selected entries before it are subtracted.
    // For {1, 3} at 2, the others are 0, 2, 4 and one selected entry lies before 2, so the block
    // goes in at position 1: 0, 1, 3, 2, 4. An index past the end, such as 99, means the end.
    const Case cases[] = {
        {{0}, 3, {1, 2, 0, 3, 4}, {2}}, // before entry 3, counted before the move
        {{4}, 0, {4, 0, 1, 2, 3}, {0}},       {{1, 3}, 5, {0, 2, 4, 1, 3}, {3, 4}}, // to the end, in their order
        {{1, 3}, 0, {1, 3, 0, 2, 4}, {0, 1}}, {{1, 3}, 2, {0, 1, 3, 2, 4}, {1, 2}},
        {{1, 2}, 2, {0, 1, 2, 3, 4}, {1, 2}}, // onto itself: unchanged
        {{1, 2}, 3, {0, 1, 2, 3, 4}, {1, 2}}, {{0}, 99, {1, 2, 3, 4, 0}, {4}},
        {{}, 2, {0, 1, 2, 3, 4}, {}},
    };
    for (const auto& c : cases)
    {
        const Reordering r = MoveSelectionTo(5, c.selected, c.at);
        EXPECT_EQ(r.order, c.order) << "at " << c.at;
        EXPECT_EQ(r.selected, c.newSelection) << "at " << c.at;
    }
}

TEST(SourceFiles, TotalNamesFilesAndPagesOnlyWhenAllPagesAreKnown)
{
    EXPECT_EQ(SourceTotalText(12, 148, true), "12 files, 148 pages");
    EXPECT_EQ(SourceTotalText(1, 1, true), "1 file, 1 page");
    // With the last argument false, the page count of 100 is left out altogether.
    EXPECT_EQ(SourceTotalText(12, 100, false), "12 files");
    // An empty list shows no pages, even when they are all known.
    EXPECT_EQ(SourceTotalText(0, 0, true), "0 files");
}

TEST(SourceFiles, AddFilesFiltersMatchAnyLetterCaseAndAllFilesShowsNamesWithoutADot)
{
    // Patterns as the toolkit's file chooser reads them: case-sensitive globs.
    wxArrayString parts = wxSplit(AddFilesWildcard(), '|');
    // This has to stop the test on failure, since the parts are indexed below. Labels and pattern
    // lists alternate: 0 and 2 are labels, 1 and 3 patterns.
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0], "PDF and PS files (*.pdf;*.ps)");
    EXPECT_EQ(parts[2], "All Files (*)");
    // With flags 0, fnmatch respects letter case and lets a star match a leading dot. The patterns
    // themselves must therefore cover both cases, and ".hidden" can match.
    auto matches = [](const wxString& patterns, const char* name) {
        for (const auto& pattern : wxSplit(patterns, ';'))
            if (fnmatch(pattern.utf8_str(), name, 0) == 0)
                return true;
        return false;
    };
    const std::pair<const char*, bool> pdfAndPs[] = {
        {"a.pdf", true}, {"B.PDF", true},      {"c.Pdf", true},  {"d.ps", true},    {"E.PS", true},
        {"f.pS", true},  {"notes.txt", false}, {"noext", false}, {"x.pdfx", false}, {"x.eps", false},
    };
    for (const auto& [name, shown] : pdfAndPs)
        EXPECT_EQ(matches(parts[1], name), shown) << name;
    // "noext" and "README" would fail if the pattern were *.* instead of a bare star.
    for (const char* name : {"noext", "README", "a.pdf", "notes.txt", ".hidden"})
        EXPECT_TRUE(matches(parts[3], name)) << name;
}
