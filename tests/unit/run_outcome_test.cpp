// The judgement of a finished Ghostscript run and its reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merge/run_outcome.h"
#include "support/string_lists.h"

namespace
{

// The null character turns off escaping in the split, so a backslash in a message stays as it is.
std::vector<std::string> Lines(const wxString& text)
{
    std::vector<std::string> out;
    for (const auto& l : wxSplit(text, '\n', '\0'))
        out.push_back(l.utf8_string());
    return out;
}

/// The message lines a report quotes, behind its heading.
std::vector<std::string> QuotedLines(const MergeResult& result)
{
    const wxString heading = "Ghostscript's last messages:\n";
    // A report without the heading quotes nothing and gives an empty list, not an error.
    const size_t at = result.report.find(heading);
    return at == wxString::npos ? std::vector<std::string>() : Lines(result.report.Mid(at + heading.length()));
}

// What Ghostscript 10 prints for an input that needs a password it was not given.
const std::vector<std::string> PasswordProtectedInput{"GPL Ghostscript 10.00.0: ",
                                                      "   **** This file requires a password for access.",
                                                      "   **** Error: Couldn't initialise file.",
                                                      "               Output may be incorrect.",
                                                      "   No pages will be processed (FirstPage > LastPage)."};

} // namespace

// All three conditions have to hold before the messages matter. Then an error among them turns the
// completion into one with reports, while a warning or other chatter does not.
TEST(JudgeRun, SuccessNeedsStartExitZeroAndAnOutputFile)
{
    struct Case
    {
        bool started;
        int exitCode;
        // The size of the output file in bytes; both 0 and -1 fail the run, even with exit code 0.
        long long size;
        std::vector<std::string> messages;
        MergeEnd end;
    };
    const Case cases[] = {
        {true, 0, 2800, {}, MergeEnd::Completed},
        // Warnings and chatter are no reason to bother the user.
        {true, 0, 2800, {"   **** Warning: page 1 has bad annotations."}, MergeEnd::Completed},
        {true, 0, 2800, PasswordProtectedInput, MergeEnd::CompletedWithReports},
        {true, 0, 2800, {"Error: /undefined in notpdf"}, MergeEnd::CompletedWithReports},
        {false, -1, -1, {}, MergeEnd::Failed},
        {true, 1, 2800, {"Error: /undefined in notpdf"}, MergeEnd::Failed},
        {true, 255, 0, {}, MergeEnd::Failed},
        // Exit 0 with nothing written is no document.
        {true, 0, 0, {}, MergeEnd::Failed},
        {true, 0, -1, {}, MergeEnd::Failed},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.started << " " << c.exitCode << " " << c.size);
        const MergeResult result = JudgeRun(c.started, c.exitCode, c.size, ToArrayString(c.messages), {});
        EXPECT_EQ(result.end, c.end);
        // Inputs count as read once the process has started, even if it failed afterwards.
        EXPECT_EQ(result.inputsRead, c.started);
        if (c.end == MergeEnd::Completed)
        {
            // Messages that raise no report are dropped altogether, so a warning does not turn up
            // in the details either.
            EXPECT_TRUE(result.report.empty());
            EXPECT_TRUE(result.details.empty());
        }
    }
}

TEST(JudgeRun, ShowsTheLastTenNonBlankLinesAndNoneThatHoldsAPassword)
{
    std::vector<std::string> messages;
    for (int i = 1; i <= 14; ++i)
        messages.push_back("line " + std::to_string(i) + (i % 4 ? " plain" : " said s3cret"));
    messages.insert(messages.begin() + 12, "   ");
    messages.push_back("");
    // A one-letter password occurs inside ordinary words: masking would spell out where.
    messages.push_back("temporary");
    const MergeResult result = JudgeRun(true, 1, 0, ToArrayString(messages), Strings({"s3cret", "o", ""}));
    std::vector<std::string> expected;
    for (int i : {3, 5, 6, 7, 9, 10, 11, 13, 14})
        expected.push_back("line " + std::to_string(i) + " plain");
    expected.insert(expected.begin(), "line 2 plain");
    // The fourth line is the ordinary word that contains the one-letter password. The notice comes
    // on top of the ten lines.
    expected.push_back("(4 lines that contain a password were left out)");
    EXPECT_EQ(QuotedLines(result), expected);
    // The details are longer than the report but have to leave out the same lines.
    EXPECT_FALSE(result.details.Contains("s3cret")) << result.details;
    EXPECT_FALSE(result.details.Contains("temporary")) << result.details;
    EXPECT_TRUE(result.details.EndsWith("(4 lines that contain a password were left out)\n")) << result.details;
}

TEST(JudgeRun, LongLinesAreCutSoTheBoxFitsTheScreen)
{
    const std::string huge(100000, 'x');
    const MergeResult result = JudgeRun(true, 1, 0, ToArrayString({huge, "short"}), {});
    const std::vector<std::string> quoted = QuotedLines(result);
    ASSERT_EQ(quoted.size(), 2u);
    // Measured in characters, not bytes, after decoding the quoted text. The report and the
    // details each have a limit of their own.
    EXPECT_EQ(wxString::FromUTF8(quoted[0]).length(), ShownLineLength);
    EXPECT_EQ(quoted[1], "short");
    EXPECT_EQ(result.details.BeforeFirst('\n').length(), DetailLineLength);
}

TEST(JudgeRun, ReportsSayWhatHappenedAndQuoteOnlyTheShownLines)
{
    EXPECT_EQ(JudgeRun(false, -1, -1, {}, {}).report,
              "The merged document could not be created.\n\nGhostscript could not be started.");
    const wxArrayString reason = Strings({"A password is too long: pw"});
    // The only message holds the password, so the notice takes its place and no heading for quoted
    // messages appears.
    EXPECT_EQ(JudgeRun(false, -1, 0, reason, Strings({"pw"})).report,
              "The merged document could not be created.\n\nGhostscript could not be started.\n"
              "(1 line that contains a password was left out)");

    const MergeResult failed = JudgeRun(true, 1, 0, Strings({"Error: /undefined in notpdf", "exit code 1"}), {});
    EXPECT_EQ(failed.report, "The merged document could not be created.\n\n"
                             "Ghostscript's last messages:\nError: /undefined in notpdf\nexit code 1");
    // The details end each line with a break, while the report ends without one.
    EXPECT_EQ(failed.details, "Error: /undefined in notpdf\nexit code 1\n");
    const MergeResult silent = JudgeRun(true, 0, 0, {}, {});
    // With no messages there is nothing to quote, so the heading is left out too.
    EXPECT_EQ(silent.report, "The merged document could not be created.");

    // Exit code 0 and a file with content make a document, so the report opens by saying that it
    // was created and warns about its pages.
    const MergeResult reported = JudgeRun(true, 0, 100, ToArrayString(PasswordProtectedInput), {});
    const wxString warning = reported.report;
    EXPECT_TRUE(warning.StartsWith("The merged document was created, but Ghostscript reported errors; "
                                   "pages may be missing or wrong.\n\nGhostscript's last messages:\n"))
        << warning;
    EXPECT_TRUE(warning.EndsWith("No pages will be processed (FirstPage > LastPage).")) << warning;
}
