// What a run comes to after Ghostscript or the copy, judged from small values.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "merge/result_judgement.h"
#include "merge/run_outcome.h"
#include "support/inspections.h"
#include "support/string_lists.h"

namespace
{

const char CouldNotCreateText[] = "The merged document could not be created.";

std::string Report(const MergeResult& result)
{
    return result.report.utf8_string();
}

MergeResult Completed(const char* report = "", const char* details = "", int pages = -1)
{
    MergeResult result;
    result.end = *report ? MergeEnd::CompletedWithReports : MergeEnd::Completed;
    result.report = report;
    result.details = details;
    result.inputsRead = true;
    result.pages = pages;
    return result;
}

OutputCheck Checked(int pages, OutputProblem problem = OutputProblem::None)
{
    OutputCheck check;
    check.pages = pages;
    check.problem = problem;
    return check;
}

InputAccount Account(int expectedPages)
{
    InputAccount account;
    account.expectedPages = expectedPages;
    return account;
}

} // namespace

TEST(JudgeDocument, AGhostscriptDocumentMustBeWholeAndHoldEveryInputsPages)
{
    InputAccount endedEarly = Account(-1);
    endedEarly.endedEarly = "/in/quits.ps";
    endedEarly.notRead.Add("/in/after.pdf");
    InputAccount missing = Account(-1);
    missing.missingPages.Add("/in/short.pdf");
    InputAccount recovered = Account(4);
    recovered.recovered.emplace_back("/in/torn.pdf", 2);
    const struct
    {
        const char* what;
        OutputCheck check;
        std::optional<InputAccount> account;
        MergeEnd end;
        std::string report;
    } cases[] = {
        {"whole and accounted for", Checked(3), Account(3), MergeEnd::Completed, ""},
        {"pages not known before the run", Checked(3), Account(-1), MergeEnd::Completed, ""},
        // A template that picks pages leaves nothing to account for.
        {"pages picked by the template", Checked(1), std::nullopt, MergeEnd::Completed, ""},
        {"broken", Checked(3, OutputProblem::Incomplete), Account(3), MergeEnd::Failed,
         std::string(CouldNotCreateText) + "\n\n" + OutputProblemText(OutputProblem::Incomplete).utf8_string()},
        {"broken, pages picked", Checked(0, OutputProblem::NoPages), std::nullopt, MergeEnd::Failed,
         std::string(CouldNotCreateText) + "\n\nThe merged document has no pages."},
        {"a page too few", Checked(2), Account(3), MergeEnd::Failed,
         std::string(CouldNotCreateText) + "\n\nThe result has 2 pages, but its files have 3."},
        {"an input ended the run", Checked(3), endedEarly, MergeEnd::Failed,
         std::string(CouldNotCreateText)
             + "\n\n\"/in/quits.ps\" ended Ghostscript before the files after it were read.\n\n"
               "\"/in/after.pdf\" was not read."},
        {"an input's pages missing", Checked(3), missing, MergeEnd::Failed,
         std::string(CouldNotCreateText) + "\n\nPages of these files are missing from the result:\n/in/short.pdf"},
        {"pages recovered from a damaged input", Checked(4), recovered, MergeEnd::CompletedWithReports,
         "\"/in/torn.pdf\" was damaged: 2 pages recovered"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const MergeResult result = JudgeDocument(c.check, c.account);
        EXPECT_EQ(result.end, c.end);
        EXPECT_EQ(Report(result), c.report);
        EXPECT_EQ(result.pages, result.Completes() ? c.check.pages : -1);
    }
}

TEST(JudgeCopiedDocument, EachPdfBringsTheCountedPagesAndPostScriptWhatItsConversionGave)
{
    const std::vector<InputInspection> inputs = {PdfInspection(2), PostScriptInspection(), PdfInspection(1)};
    const struct
    {
        const char* what;
        OutputCheck check;
        std::vector<long long> inputPages;
        std::string report; // empty: completed
    } cases[] = {
        {"every page", Checked(6), {2, 3, 1}, ""},
        // A PDF is held to the inspection's count, whatever the copy said it brought.
        {"a PDF short of a page", Checked(5), {2, 3, 0}, "The result has 5 pages, but its files have 6."},
        {"a page too many", Checked(7), {2, 3, 1}, "The result has 7 pages, but its files have 6."},
        {"an input never copied", Checked(5), {2, 3}, "The result has 5 pages, but its files have 5."},
        {"unreadable",
         Checked(6, OutputProblem::WrongPassword),
         {2, 3, 1},
         OutputProblemText(OutputProblem::WrongPassword).utf8_string()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const MergeResult result = JudgeCopiedDocument(c.check, inputs, c.inputPages);
        EXPECT_EQ(result.end, c.report.empty() ? MergeEnd::Completed : MergeEnd::Failed);
        EXPECT_EQ(result.pages, c.report.empty() ? c.check.pages : -1);
        EXPECT_EQ(Report(result), c.report.empty() ? "" : std::string(CouldNotCreateText) + "\n\n" + c.report);
    }
}

TEST(JudgeRewrite, SaysWhatBecameOfTheSecondFile)
{
    const struct
    {
        RewriteOutcome outcome;
        MergeEnd end;
        const char* report;
    } cases[] = {
        {RewriteOutcome::Done, MergeEnd::Completed, ""},
        {RewriteOutcome::Cancelled, MergeEnd::Cancelled, ""},
        {RewriteOutcome::NotEncrypted, MergeEnd::Failed,
         "The merged document could not be created.\n\nThe merged document could not be encrypted."},
        {RewriteOutcome::Failed, MergeEnd::Failed,
         "The merged document could not be created.\n\nThe merged document could not be finished."},
    };
    for (const auto& c : cases)
    {
        const MergeResult result = JudgeRewrite(c.outcome);
        EXPECT_EQ(result.end, c.end) << c.report;
        EXPECT_EQ(Report(result), c.report);
    }
}

TEST(Then, AStepFailsOrWarnsAfterTheStepsBeforeIt)
{
    const struct
    {
        const char* what;
        MergeResult earlier;
        MergeResult step;
        MergeEnd end;
        const char* report;
        const char* details;
        int pages;
    } cases[] = {
        {"both completed", Completed("", "gs said\n"), Completed("", "", 3), MergeEnd::Completed, "", "gs said\n", 3},
        {"a warning after a clean run", Completed(), Completed("recovered", "", 2), MergeEnd::CompletedWithReports,
         "recovered", "", 2},
        // What was recovered from the chosen files comes before Ghostscript's reports.
        {"a warning after a warning", Completed("gs reported", "gs said\n"), Completed("recovered", "", 2),
         MergeEnd::CompletedWithReports, "recovered\n\ngs reported", "gs said\n", 2},
        {"a step that counts nothing keeps the count", Completed("", "", 4), Completed(), MergeEnd::Completed, "", "",
         4},
        {"a failure keeps the details so far", Completed("gs reported", "gs said\n", 3), FailedRun("broken"),
         MergeEnd::Failed, "broken", "gs said\n", -1},
        {"cancelled: nothing to tell", Completed("gs reported", "gs said\n", 3), CancelledRun(), MergeEnd::Cancelled,
         "", "", -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const MergeResult result = Then(c.earlier, c.step);
        EXPECT_EQ(result.end, c.end);
        EXPECT_EQ(Report(result), c.report);
        EXPECT_EQ(result.details.utf8_string(), c.details);
        EXPECT_EQ(result.pages, c.pages);
        EXPECT_EQ(result.inputsRead, c.end != MergeEnd::Cancelled);
    }
}

TEST(Committed, TheDocumentThatCouldNotTakeTheNameFailsAndACancelWins)
{
    const MergeResult ready = Completed("gs reported", "gs said\n", 5);
    const MergeResult replaced = Committed(ready, MergeEnd::Completed, "/out/m.pdf");
    EXPECT_EQ(replaced.report, "gs reported");
    EXPECT_EQ(replaced.end, MergeEnd::CompletedWithReports);
    EXPECT_EQ(replaced.pages, 5);
    EXPECT_EQ(Committed(ready, MergeEnd::Cancelled, "/out/m.pdf").end, MergeEnd::Cancelled);
    const MergeResult notRenamed = Committed(ready, MergeEnd::Failed, "/out/m.pdf");
    EXPECT_EQ(notRenamed.end, MergeEnd::Failed);
    EXPECT_EQ(Report(notRenamed),
              std::string(CouldNotCreateText) + "\n\nThe result could not be saved as \"/out/m.pdf\".");
    EXPECT_TRUE(notRenamed.inputsRead) << "the destination is still remembered";
    EXPECT_EQ(notRenamed.pages, -1);
}

TEST(JudgeInspections, ACopyRefusesAPdfOnlyGhostscriptCouldRepair)
{
    const wxArrayString sources = Strings({"/in/a.pdf", "/in/torn.pdf"});
    const std::vector<InputInspection> inspections = {PdfInspection(1), DamagedPdfInspection()};
    EXPECT_EQ(JudgeInspections(sources, inspections, MergeMethod::Ghostscript).end, MergeEnd::Completed);
    EXPECT_FALSE(CanCopy(inspections));
    const MergeResult copied = JudgeInspections(sources, inspections, MergeMethod::Copy);
    EXPECT_EQ(copied.end, MergeEnd::Failed);
    EXPECT_NE(copied.report.Find("/in/torn.pdf"), wxNOT_FOUND) << copied.report;
    EXPECT_NE(copied.report.Find("is damaged"), wxNOT_FOUND) << copied.report;
    EXPECT_EQ(copied.report.Find("/in/a.pdf"), wxNOT_FOUND) << copied.report;

    // A missing file fails either way.
    InputInspection gone;
    gone.problem = InputProblem::Missing;
    EXPECT_TRUE(CanCopy({PdfInspection(1), gone}));
    for (const MergeMethod method : {MergeMethod::Ghostscript, MergeMethod::Copy})
        EXPECT_EQ(JudgeInspections(sources, {PdfInspection(1), gone}, method).end, MergeEnd::Failed);
}
