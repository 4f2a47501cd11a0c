// The command line of pdfquormer-merge: options, per-input choices, restrictions, usage errors, and its progress line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/merge_arguments.h"
#include "cli/password_file.h"
#include "cli/progress_line.h"
#include "support/temp_dir.h"

namespace
{
// Takes the arguments as UTF-8 so that the tests can use plain string literals, and parses the
// whole list in one call. The program name is not part of the list: the first element is already
// an option or an input.
MergeArguments Read(const std::vector<std::string>& arguments)
{
    std::vector<wxString> wide;
    for (const auto& argument : arguments)
        wide.push_back(wxString::FromUTF8(argument));
    return ReadMergeArguments(wide);
}
} // namespace

TEST(MergeArguments, ChoicesApplyToTheNextInputOnly)
{
    // The list mixes "--pages z-1" with "--rotate=270" and puts -o between the inputs, since order
    // matters only between a choice and its input. "a.pdf" takes both pending choices, "b.pdf"
    // finds none left, "c.pdf" takes "2,r1", and after "--" the text "--d.pdf" is an input despite
    // its dashes.
    const MergeArguments read = Read({"--pages", "z-1", "--rotate=270", "a.pdf", "-o", "out.pdf", "b.pdf",
                                      "--pages=2,r1", "c.pdf", "--", "--d.pdf"});
    ASSERT_TRUE(read.error.empty()) << read.error;
    EXPECT_EQ(read.output, "out.pdf");
    ASSERT_EQ(read.inputs.size(), 4u);
    EXPECT_EQ(read.inputs[3], "--d.pdf");
    // The choices run parallel to the inputs, with an entry even where nothing was chosen. The
    // size is asserted first because indexing past the end below would be undefined.
    ASSERT_EQ(read.choices.size(), 4u);
    EXPECT_EQ(read.choices[0].pages, "z-1");
    // Degrees are kept as quarter turns: 270 / 90 = 3.
    EXPECT_EQ(read.choices[0].quarterTurns, 3);
    EXPECT_TRUE(read.choices[1].IsWholeFile());
    EXPECT_EQ(read.choices[2].pages, "2,r1");
    EXPECT_EQ(read.choices[2].quarterTurns, 0);
    EXPECT_TRUE(read.choices[3].IsWholeFile());
    EXPECT_FALSE(read.methodGiven);
}

TEST(MergeArguments, AllowRestrictsEverythingItDoesNotName)
{
    MergeArguments read = Read({"--security", "128", "--allow", "print,assemble", "-o", "o.pdf", "a.pdf"});
    ASSERT_TRUE(read.error.empty()) << read.error;
    EXPECT_EQ(read.security, SecurityLevel::Bits128);
    // A set flag means restricted, so the two words named after --allow must be false and the
    // others true. The std::string makes this a comparison of text, not of pointers.
    for (size_t i = 0; i < PermissionCount; ++i)
        EXPECT_EQ(read.restrictions[i],
                  std::string(PermissionWords[i]) != "print" && std::string(PermissionWords[i]) != "assemble")
            << PermissionWords[i];
    // Without --allow nothing is restricted, as in the dialog; "none" restricts all.
    read = Read({"--security", "40", "-o", "o.pdf", "a.pdf"});
    EXPECT_EQ(PermissionsFromTicks(read.restrictions, read.security), NoRestrictions);
    read = Read({"--security", "aes256", "--allow", "none", "-o", "o.pdf", "a.pdf"});
    for (bool restricted : read.restrictions)
        EXPECT_TRUE(restricted);
}

TEST(MergeArguments, RefusesWhatIsNotAMergeWithAMessageNamingIt)
{
    struct Case
    {
        std::vector<std::string> arguments;
        // Only this piece has to occur in the message, so the rest of its wording can change
        // freely.
        const char* named;
    };
    // Where something is missing, the message names what has to be added: "a.pdf" alone lacks
    // "-o", and --allow without a level lacks "--security". A choice with no input after it is
    // refused too, as are two passwords both to be read from standard input.
    const Case cases[] = {
        {{"-o", "o.pdf", "a.pdf", "--colour"}, "--colour"},
        {{"a.pdf"}, "-o"},
        {{"-o", "o.pdf"}, "input"},
        {{"-o"}, "-o"},
        {{"-o", "o.pdf", "--pages", "1-2"}, "--pages"},
        {{"-o", "o.pdf", "--pages", "3-q", "a.pdf"}, "3-q"},
        {{"-o", "o.pdf", "--pages", "0", "a.pdf"}, "0"},
        {{"-o", "o.pdf", "--method", "scissors", "a.pdf"}, "scissors"},
        {{"-o", "o.pdf", "--rotate", "-90", "a.pdf"}, "-90"},
        {{"-o", "o.pdf", "--security", "56", "a.pdf"}, "56"},
        {{"-o", "o.pdf", "--security", "128", "--allow", "print,fly", "a.pdf"}, "fly"},
        {{"-o", "o.pdf", "--allow", "print", "a.pdf"}, "--security"},
        {{"-o", "o.pdf", "--user-password-file", "p", "a.pdf"}, "--security"},
        {{"-o", "o.pdf", "--security", "40", "--user-password-file", "-", "--owner-password-file", "-", "a.pdf"},
         "standard input"},
        {{"--quiet=yes", "-o", "o.pdf", "a.pdf"}, "--quiet"},
    };
    for (const Case& c : cases)
    {
        const MergeArguments read = Read(c.arguments);
        // A list wrongly accepted fails here as well, because nothing is found in an empty error.
        EXPECT_NE(read.error.Find(c.named), wxNOT_FOUND) << c.named << ": " << read.error;
    }
    // A request for help counts even with an unknown option after it.
    EXPECT_TRUE(Read({"--help", "--colour"}).help);
}

TEST(PasswordFile, DropsOneLineEndAndNamesAFileItCannotRead)
{
    TempDir dir;
    // Exactly one "\n" or "\r\n" goes, so "two\n\n" keeps its first line break. Blanks inside the
    // password stay, and a file without a line end is taken as it is.
    const std::pair<std::string, wxString> cases[] = {{"se same\n", "se same"},
                                                      {"crlf\r\n", "crlf"},
                                                      {"two\n\n", "two\n"},
                                                      {"caf\xC3\xA9", wxString::FromUTF8("caf\xC3\xA9")}};
    for (const auto& [content, expected] : cases)
    {
        WriteFileText(dir / "password", content);
        wxString password, error;
        ASSERT_TRUE(ReadPasswordFile(dir / "password", &password, &error)) << error;
        EXPECT_EQ(password, expected);
    }
    wxString password, error;
    EXPECT_FALSE(ReadPasswordFile(dir / "absent", &password, &error));
    EXPECT_NE(error.Find(dir / "absent"), wxNOT_FOUND) << error;
    // On Linux a folder can be opened for reading and fails only at the read, so a successful open
    // is not enough.
    EXPECT_FALSE(ReadPasswordFile(dir.Path(), &password, &error)) << "a folder";
    // The byte E9 starts a three-byte sequence in UTF-8, and the line break after it cannot
    // continue one.
    WriteFileText(dir / "latin1", "caf\xE9\n");
    EXPECT_FALSE(ReadPasswordFile(dir / "latin1", &password, &error));
    EXPECT_NE(error.Find("UTF-8"), wxNOT_FOUND) << error;
}

TEST(ProgressLine, ShowsFilesAndThePagesOfTheFinishedFilesWhenAllAreKnown)
{
    MergeProgress progress;
    progress.fraction = 0.5;
    progress.inputsDone = 2;
    progress.inputs = 3;
    // Half of the 24 cells are filled. The first two files are done, so their pages 3 + 1 = 4 are
    // shown out of 3 + 1 + 4 = 8.
    EXPECT_EQ(ProgressLine(progress, {3, 1, 4}, 200), "[############............]  50%  files 2/3  pages 4/8");
    // PostScript's pages are only known once Ghostscript has run.
    EXPECT_EQ(ProgressLine(progress, {3, -1, 4}, 200), "[############............]  50%  files 2/3");
    // A negative fraction stands for unknown progress: the bar stays empty and blanks take the
    // place of the percentage, which keeps "files" in the same column.
    progress.fraction = -1;
    EXPECT_EQ(ProgressLine(progress, {}, 200), "[........................]       files 2/3");
    // The last argument limits the width, and a longer line is cut to it.
    EXPECT_EQ(ProgressLine(progress, {}, 10).length(), 10u);
}
