#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merge/run_outcome.h"

namespace
{

wxArrayString Strings(const std::vector<std::string>& texts)
{
    wxArrayString out;
    for (const auto& t : texts)
        out.Add(wxString::FromUTF8(t));
    return out;
}

std::vector<std::string> Lines(const wxArrayString& lines)
{
    std::vector<std::string> out;
    for (const auto& l : lines)
        out.push_back(l.utf8_string());
    return out;
}

// What Ghostscript 10 prints for an input that needs a password it was not given.
const std::vector<std::string> PasswordProtectedInput{
    "GPL Ghostscript 10.00.0: ", "   **** This file requires a password for access.",
    "   **** Error: Couldn't initialise file.", "               Output may be incorrect.",
    "   No pages will be processed (FirstPage > LastPage)."};

} // namespace

TEST(RunOutcome, SuccessNeedsStartExitZeroAndAnOutputFile)
{
    struct Case
    {
        bool started;
        int exitCode;
        long long size;
        std::vector<std::string> messages;
        RunVerdict verdict;
    };
    const Case cases[] = {
        {true, 0, 2800, {}, RunVerdict::Succeeded},
        // Warnings and chatter are no reason to bother the user.
        {true, 0, 2800, {"   **** Warning: page 1 has bad annotations."}, RunVerdict::Succeeded},
        {true, 0, 2800, PasswordProtectedInput, RunVerdict::SucceededWithReports},
        {true, 0, 2800, {"Error: /undefined in notpdf"}, RunVerdict::SucceededWithReports},
        {false, -1, -1, {}, RunVerdict::Failed},
        {true, 1, 2800, {"Error: /undefined in notpdf"}, RunVerdict::Failed},
        {true, 255, 0, {}, RunVerdict::Failed},
        // Exit 0 with nothing written is no document.
        {true, 0, 0, {}, RunVerdict::Failed},
        {true, 0, -1, {}, RunVerdict::Failed},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.started << " " << c.exitCode << " " << c.size);
        const RunOutcome outcome = JudgeRun(c.started, c.exitCode, c.size, Strings(c.messages), {});
        EXPECT_EQ(outcome.verdict, c.verdict);
        EXPECT_EQ(outcome.started, c.started);
        if (c.verdict == RunVerdict::Succeeded)
        {
            EXPECT_TRUE(outcome.shownLines.empty());
        }
    }
}

TEST(RunOutcome, ShowsTheLastTenNonBlankLinesAndNoneThatHoldsAPassword)
{
    std::vector<std::string> messages;
    for (int i = 1; i <= 14; ++i)
        messages.push_back("line " + std::to_string(i) + (i % 4 ? " plain" : " said s3cret"));
    messages.insert(messages.begin() + 12, "   ");
    messages.push_back("");
    // A one-letter password occurs inside ordinary words: masking would spell out where.
    messages.push_back("temporary");
    const RunOutcome outcome = JudgeRun(true, 1, 0, Strings(messages), Strings({"s3cret", "o", ""}));
    std::vector<std::string> expected;
    for (int i : {3, 5, 6, 7, 9, 10, 11, 13, 14})
        expected.push_back("line " + std::to_string(i) + " plain");
    expected.insert(expected.begin(), "line 2 plain");
    expected.push_back("(4 lines that contain a password were left out)");
    EXPECT_EQ(Lines(outcome.shownLines), expected);
    for (const auto& line : outcome.details)
    {
        EXPECT_FALSE(line.Contains("s3cret")) << line;
        EXPECT_FALSE(line.Contains("temporary")) << line;
    }
}

TEST(RunOutcome, LongLinesAreCutSoTheBoxFitsTheScreen)
{
    const std::string huge(100000, 'x');
    const RunOutcome outcome = JudgeRun(true, 1, 0, Strings({huge, "short"}), {});
    ASSERT_EQ(outcome.shownLines.size(), 2u);
    EXPECT_EQ(outcome.shownLines[0].length(), ShownLineLength);
    EXPECT_EQ(outcome.details[0].length(), DetailLineLength);
    EXPECT_EQ(outcome.shownLines[1], "short");
}

TEST(RunOutcome, ReportsSayWhatHappenedAndQuoteOnlyTheShownLines)
{
    EXPECT_EQ(FailureReport(JudgeRun(false, -1, -1, {}, {})),
              "The merged document could not be created.\n\nGhostscript could not be started.");
    const wxArrayString reason = Strings({"A password is too long: pw"});
    EXPECT_EQ(FailureReport(JudgeRun(false, -1, 0, reason, Strings({"pw"}))),
              "The merged document could not be created.\n\nGhostscript could not be started.\n"
              "(1 line that contains a password was left out)");

    const RunOutcome failed = JudgeRun(true, 1, 0, Strings({"Error: /undefined in notpdf", "exit code 1"}), {});
    EXPECT_EQ(FailureReport(failed), "The merged document could not be created.\n\n"
                                     "Ghostscript's last messages:\nError: /undefined in notpdf\nexit code 1");
    const RunOutcome silent = JudgeRun(true, 0, 0, {}, {});
    EXPECT_EQ(FailureReport(silent), "The merged document could not be created.");

    const RunOutcome reported = JudgeRun(true, 0, 100, Strings(PasswordProtectedInput), {});
    const wxString warning = WarningReport(reported);
    EXPECT_TRUE(warning.StartsWith("The merged document was created, but Ghostscript reported errors; "
                                   "pages may be missing or wrong.\n\nGhostscript's last messages:\n"))
        << warning;
    EXPECT_TRUE(warning.EndsWith("No pages will be processed (FirstPage > LastPage).")) << warning;
}
