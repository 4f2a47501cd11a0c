// pdfquormer-merge run as a process: both methods, chosen pages, encryption, refusals and a stop.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/fixtures.h"
#include "support/processes.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace
{
// PDFQ_BINARY_DIR has to be a string literal, since the language test further down also joins it
// to "/languages" at compile time.
const std::string MergeProgram = std::string(PDFQ_BINARY_DIR) + "/pdfquormer-merge";

// What a test can judge after a run. Comparing status with 0, 1 or 2 also catches a crash or a
// timeout, because both leave it at -1.
struct Ended
{
    /// The exit status, or -1 when the program ended by a signal or did not end.
    int status = -1;
    std::string output;
};

/// Runs the program in `folder` (its settings file and catalogs are looked for there) and waits for its end.
Ended RunMerge(const std::string& folder, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment = {})
{
    ProgramRun run(folder, arguments, environment, MergeProgram);
    int status = 0;
    Ended ended;
    // WIFEXITED is looked at only once EndsWithin has reported an end, and WEXITSTATUS has a
    // meaning only when WIFEXITED holds. Keep the conditions in this order.
    if (run.EndsWithin(std::chrono::seconds(120), &status) && WIFEXITED(status))
        ended.status = WEXITSTATUS(status);
    // Taken whether or not the run ended in time, so that a failing assertion can print what the
    // program said.
    ended.output = run.Output();
    return ended;
}

/// The text of the pages in order, words joined by blanks.
std::string Words(const std::string& pdf, const std::string& password = "")
{
    // Blanks, line ends and form feeds are folded into one blank, so layout and page breaks do not
    // matter: "Aone\n\fAtwo\n\f" becomes "Aone Atwo". Only the order of the words is left to
    // compare.
    std::string words;
    for (char c : PdfText(pdf, password))
    {
        const bool blank = c == '\n' || c == ' ' || c == '\f';
        if (!blank)
            words += c;
        else if (!words.empty() && words.back() != ' ')
            words += ' ';
    }
    // The loop above leaves a blank after the last word when the text ends in a line end or form
    // feed. The test for empty comes first because back() must not be called on an empty string.
    while (!words.empty() && words.back() == ' ')
        words.pop_back();
    return words;
}

/// Two small inputs, A (three pages) and B (one), in a folder of their own.
struct TwoInputs
{
    // Stays the first member: members are initialised in the order of their declaration, and the
    // three paths below are built from it.
    TempDir dir;
    std::string a = dir / "a.pdf";
    std::string b = dir / "b.pdf";
    std::string out = dir / "out.pdf";

    TwoInputs()
    {
        // EXPECT and not ASSERT, because gtest's fatal assertions cannot be used in a constructor.
        // After a failed write the test is marked as failed but runs on.
        EXPECT_TRUE(WritePdf(a, {"Aone", "Atwo", "Athree"}));
        EXPECT_TRUE(WritePdf(b, {"Bone"}));
    }
};

} // namespace

// The parameter is the value given to --method, so each TEST_P body below runs once for each
// method and must hold for both.
class MergeCommandMethodTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(MergeCommandMethodTest, JoinsTheInputsInOrder)
{
    TwoInputs inputs;
    const Ended ended = RunMerge(inputs.dir.Path(), {"--method", GetParam(), "-o", "out.pdf", "a.pdf", "b.pdf"});
    ASSERT_EQ(ended.status, 0) << ended.output;
    // Three pages of A and one of B make four. The count would not show a wrong order, so the
    // words are compared as well.
    EXPECT_EQ(PdfPageCount(inputs.out), 4);
    EXPECT_EQ(Words(inputs.out), "Aone Atwo Athree Bone");
    // Not on a terminal: quiet when all goes well.
    EXPECT_EQ(ended.output, "");
}

TEST_P(MergeCommandMethodTest, TakesTheChosenPagesOfEachInputAndTheirTurn)
{
    TwoInputs inputs;
    // An option applies to the next input only. "z-1" takes A from its last page to its first, B
    // comes whole but turned, and the second mention of A gives page 2 alone: 3 + 1 + 1 pages.
    const Ended ended = RunMerge(inputs.dir.Path(), {"--method", GetParam(), "-o", "out.pdf", "--pages", "z-1", "a.pdf",
                                                     "--rotate", "90", "b.pdf", "--pages", "2", "a.pdf"});
    ASSERT_EQ(ended.status, 0) << ended.output;
    EXPECT_EQ(Words(inputs.out), "Athree Atwo Aone Bone Atwo");
    // Page 1 comes from A, which was not turned, and page 4 is B's only page, so the turn must not
    // spread to other inputs.
    EXPECT_EQ(TextDirection(inputs.out, 1), "across");
    EXPECT_EQ(TextDirection(inputs.out, 4), "down");
}

// A further method is covered by both tests above once its name is added here.
INSTANTIATE_TEST_SUITE_P(Methods, MergeCommandMethodTest, ::testing::Values("copy", "ghostscript"));

TEST(MergeCommand, TakesTheMethodAndGhostscriptFromTheSettingsFileOfTheWorkingDirectory)
{
    TwoInputs inputs;
    // A Ghostscript that is not there: only the copy can succeed.
    WriteFileText(inputs.dir / "PDFQuormer.ini",
                  "[Ghostscript]\nGSPath=/nonexistent/gs\n[Options]\nMergeMethod=copy\n");
    // No --method is given, so success shows that MergeMethod was read from the settings file.
    Ended ended = RunMerge(inputs.dir.Path(), {"-o", "out.pdf", "a.pdf", "b.pdf"});
    ASSERT_EQ(ended.status, 0) << ended.output;
    EXPECT_EQ(PdfPageCount(inputs.out), 4);

    // Without MergeMethod the run turns to Ghostscript, and the path in the message shows that
    // GSPath came from this file. The second output has a new name because out.pdf exists from the
    // first run and would spoil the check for a missing file.
    WriteFileText(inputs.dir / "PDFQuormer.ini", "[Ghostscript]\nGSPath=/nonexistent/gs\n");
    ended = RunMerge(inputs.dir.Path(), {"-o", "other.pdf", "a.pdf", "b.pdf"});
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.output.find("/nonexistent/gs"), std::string::npos) << ended.output;
    EXPECT_FALSE(FileExists(inputs.dir / "other.pdf"));
}

TEST(MergeCommand, EncryptsWithThePasswordOfAFileAndTheAllowedUses)
{
    TwoInputs inputs;
    // The line end an editor leaves is no part of the password.
    WriteFileText(inputs.dir / "password", "s3same\n");
    for (const char* method : {"copy", "ghostscript"})
    {
        SCOPED_TRACE(method);
        // Both rounds write out.pdf, so the second also has to replace an existing, encrypted
        // output without being asked.
        const Ended ended =
            RunMerge(inputs.dir.Path(), {"-q", "--method", method, "--security", "aes256", "--user-password-file",
                                         "password", "--allow", "print,copy", "-o", "out.pdf", "a.pdf", "b.pdf"});
        ASSERT_EQ(ended.status, 0) << ended.output;
        const std::string opened = ShowEncryption(inputs.out, "s3same");
        // Revision 6 of the PDF security handler is the one that goes with AES-256.
        EXPECT_NE(opened.find("R = 6"), std::string::npos) << opened;
        EXPECT_NE(opened.find("Supplied password is user password"), std::string::npos) << opened;
        // "print" allows printing, "print-high" printing at full quality too.
        EXPECT_NE(opened.find("print low resolution: allowed"), std::string::npos) << opened;
        EXPECT_NE(opened.find("print high resolution: not allowed"), std::string::npos) << opened;
        EXPECT_NE(opened.find("extract for any purpose: allowed"), std::string::npos) << opened;
        EXPECT_NE(opened.find("modify other: not allowed"), std::string::npos) << opened;
        EXPECT_EQ(PdfPageCount(inputs.out, "s3same"), 4);
        EXPECT_EQ(PdfPageCount(inputs.out), -1) << "opens without its password";
    }
}

TEST(MergeCommand, NamesEveryRefusedInputAndWritesNothing)
{
    TwoInputs inputs;
    // The first 200 bytes keep the PDF header but lose the cross-reference table and trailer at
    // the end. The fixture has to stay longer than that, as substr would hand back a shorter file
    // whole.
    WriteFileText(inputs.dir / "cut.pdf", ReadFileText(inputs.a).substr(0, 200));
    WriteFileText(inputs.dir / "notes.txt", "not a document\n");
    const std::vector<std::string> before = FolderEntries(inputs.dir.Path());
    const Ended ended = RunMerge(inputs.dir.Path(), {"--method", "copy", "-o", "out.pdf", "a.pdf", "missing.pdf",
                                                     "cut.pdf", "notes.txt", "b.pdf"});
    EXPECT_EQ(ended.status, 1);
    for (const char* bad : {"missing.pdf", "cut.pdf", "notes.txt"})
        EXPECT_NE(ended.output.find("\"" + inputs.dir / bad + "\""), std::string::npos) << bad << "\n" << ended.output;
    // This works only while no refused file has a name ending in "a.pdf".
    EXPECT_EQ(ended.output.find("a.pdf"), std::string::npos) << ended.output;
    std::vector<std::string> after = FolderEntries(inputs.dir.Path());
    // The run may leave its log in the working folder, which does not count as a change. When
    // there is no log, nothing is erased.
    after.erase(std::remove(after.begin(), after.end(), "program.log"), after.end());
    EXPECT_EQ(after, before);
}

TEST(MergeCommand, RefusesWhatCannotBeDoneWithOneLineAndTheRightStatus)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> arguments;
        int status;
        /// What the message names.
        const char* named;
    };
    // Status 2 is for arguments that are wrong in themselves, status 1 for what shows only when
    // files are looked at. "1-x" is refused with 2, but "2-5" with 1, because a.pdf has to be
    // opened to learn that it has three pages.
    const Case cases[] = {
        {"an unknown option", {"--shuffle", "-o", "new.pdf", "a.pdf"}, 2, "--shuffle"},
        {"no output", {"a.pdf", "b.pdf"}, 2, "-o OUTPUT"},
        {"a value missing", {"-o", "new.pdf", "a.pdf", "--pages"}, 2, "--pages"},
        {"a range the syntax refuses", {"-o", "new.pdf", "--pages", "1-x", "a.pdf"}, 2, "1-x"},
        {"a range past the end", {"-o", "new.pdf", "--pages", "2-5", "a.pdf"}, 1, "a.pdf"},
        {"a turn of 45 degrees", {"-o", "new.pdf", "--rotate", "45", "a.pdf"}, 2, "45"},
        {"an unknown restriction", {"-o", "new.pdf", "--security", "128", "--allow", "fly", "a.pdf"}, 2, "fly"},
        {"a password file that cannot be read",
         {"-o", "new.pdf", "--security", "128", "--user-password-file", "nowhere", "a.pdf"},
         1,
         "nowhere"},
        {"encryption without a password", {"-o", "new.pdf", "--security", "40", "a.pdf"}, 2, "password"},
        {"the output is an input", {"-o", "b.pdf", "a.pdf", "b.pdf"}, 1, "b.pdf"},
        {"an existing output with --no-clobber", {"--no-clobber", "-o", "b.pdf", "a.pdf"}, 1, "b.pdf"},
        {"a folder as output", {"-o", ".", "a.pdf"}, 1, "is a folder"},
    };
    TwoInputs inputs;
    const std::string b = ReadFileText(inputs.b);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // These go in front of the case's own arguments: put behind them, "--method" could be
        // taken as the value that the case ending in "--pages" leaves out.
        std::vector<std::string> arguments{"--method", "copy"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Ended ended = RunMerge(inputs.dir.Path(), arguments);
        EXPECT_EQ(ended.status, c.status) << ended.output;
        EXPECT_NE(ended.output.find(c.named), std::string::npos) << ended.output;
        // rfind with position 0 tests only the start of the text, so the message has to begin with
        // the program's name.
        EXPECT_EQ(ended.output.rfind("pdfquormer-merge: ", 0), 0u) << ended.output;
        EXPECT_FALSE(FileExists(inputs.dir / "new.pdf"));
        EXPECT_EQ(ReadFileText(inputs.b), b);
    }
}

TEST(MergeCommand, SpeaksTheLanguageOfTheEnvironment)
{
    TwoInputs inputs;
    ASSERT_EQ(symlink(PDFQ_BINARY_DIR "/languages", (inputs.dir / "languages").c_str()), 0);
    // Only LANGUAGE asks for German, since LANG=C.UTF-8 names no language. The text looked for is
    // part of the German message about the missing input.
    const Ended ended = RunMerge(inputs.dir.Path(), {"-o", "new.pdf", "missing.pdf"}, {"LANGUAGE=de", "LANG=C.UTF-8"});
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.output.find("nicht mehr"), std::string::npos) << ended.output;
}

TEST(MergeCommand, ASignalStopsTheMergeAndLeavesTheOldOutputAndNoDebris)
{
    TempDir dir;
    // A separate folder for TMPDIR, so that anything left there can only come from this run.
    TempDir temporary;
    // Ghostscript counts for a long while before it draws the page: the run is stopped meanwhile.
    WriteFileText(dir / "slow.ps", "%!PS\n0 1 400000000 { pop } for\n/Helvetica findfont 20 scalefont setfont\n"
                                   "100 100 moveto (Slow) show showpage\n");
    ASSERT_TRUE(WritePdf(dir / "a.pdf", {"Aone"}));
    WriteFileText(dir / "out.pdf", "the old output\n");
    const std::vector<std::string> before = FolderEntries(dir.Path());

    ProgramRun run(dir.Path(), {"--method", "ghostscript", "-o", "out.pdf", "a.pdf", "slow.ps"},
                   {"TMPDIR=" + temporary.Path()}, MergeProgram);
    std::vector<pid_t> ghostscript;
    // A signal sent before Ghostscript has started would not test that it is ended too. The
    // process ids found here are kept for the check after the stop.
    ASSERT_TRUE(WaitUntil(
        [&] {
            ghostscript = ChildrenOf(run.Pid());
            return !ghostscript.empty();
        },
        std::chrono::seconds(30)))
        << run.Output();
    // The signal goes to the program alone and not to its child, so Ghostscript does not receive
    // it from the test.
    ASSERT_EQ(kill(run.Pid(), SIGTERM), 0);

    int status = 0;
    ASSERT_TRUE(run.EndsWithin(std::chrono::seconds(30), &status)) << run.Output();
    // The program has to end by the signal itself and not with an exit status of its own, so that
    // whoever started it can see that it was stopped.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    for (pid_t child : ghostscript)
        EXPECT_TRUE(GoneWithin(child, std::chrono::seconds(10))) << child;
    EXPECT_EQ(ReadFileText(dir / "out.pdf"), "the old output\n");
    std::vector<std::string> after = FolderEntries(dir.Path());
    after.erase(std::remove(after.begin(), after.end(), "program.log"), after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(FolderEntries(temporary.Path()), std::vector<std::string>());
}
