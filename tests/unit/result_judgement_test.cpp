// What a run comes to after Ghostscript or the copy, judged from small values.
#include <gtest/gtest.h>

#include <wx/log.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "merge/result_judgement.h"
#include "merge/run_outcome.h"
#include "process/descriptors.h"
#include "support/inspections.h"
#include "support/string_lists.h"

namespace
{

// Opens the report of the failures below; the specific reason follows after a blank line.
const char CouldNotCreateText[] = "The merged document could not be created.";

std::string Report(const MergeResult& result)
{
    return result.report.utf8_string();
}

// Builds a step that succeeded. A report turns the end into a completion with reports, so the two
// cannot disagree, and -1 pages means that the step counted none.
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

// An account with nothing amiss; -1 stands for a total that was not known before the run.
InputAccount Account(int expectedPages)
{
    InputAccount account;
    account.expectedPages = expectedPages;
    return account;
}

} // namespace

// A broken document fails first of all, with or without an account. After that the account
// decides: a wrong total, an input that ended the run or missing pages fail it, while recovered
// pages only add a report.
TEST(JudgeDocument, AGhostscriptDocumentMustBeWholeAndHoldEveryInputsPages)
{
    // With no expected total, the page count cannot be what fails this case or the next; the
    // failure has to come from the entries set here.
    InputAccount endedEarly = Account(-1);
    endedEarly.endedEarly = "/in/quits.ps";
    endedEarly.notRead.Add("/in/after.pdf");
    InputAccount missing = Account(-1);
    missing.missingPages.Add("/in/short.pdf");
    InputAccount recovered = Account(4);
    // The path goes with the number of pages recovered from it. The total of 4 matches the checked
    // document, so this ends as a warning and not as a failure.
    recovered.recovered.emplace_back("/in/torn.pdf", 2);
    const struct
    {
        const char* what;
        OutputCheck check;
        // No account at all differs from an account with an unknown total: the second can still
        // name inputs that went wrong.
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
        // Both kinds of completion keep the checked count, so the recovered document reports 4
        // pages; a failure reports -1 even when the output could be counted.
        EXPECT_EQ(result.pages, result.Completes() ? c.check.pages : -1);
    }
}

// The expected total adds the inspection's count for a PDF and the copy's own count for a
// PostScript file: 2 + 3 + 1 = 6. With 0 reported for the last PDF the total stays 6, so a result
// of 5 pages fails.
TEST(JudgeCopiedDocument, EachPdfBringsTheCountedPagesAndPostScriptWhatItsConversionGave)
{
    const std::vector<InputInspection> inputs = {PdfInspection(2), PostScriptInspection(), PdfInspection(1)};
    const struct
    {
        const char* what;
        OutputCheck check;
        // One entry for each input the copy got through. A list shorter than the inputs fails the
        // result even where the totals agree, as with 2 and 3 for three inputs and 5 pages in the
        // result.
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

// A cancelled rewrite ends without a report, and a failed encryption is told apart from any other
// failure to finish.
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

// The later step decides how the run ends, but earlier warnings and details are not lost. Two
// reports are joined with the step's own first, a failure replaces the earlier report and keeps
// the details, and a cancel drops both.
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
        // The step's count replaces the earlier one, unless it is -1: 4 followed by -1 stays 4. A
        // failed or cancelled run has no count, whatever was counted before.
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
        // A failure after inputs were read still says that they were read; only the cancelled run
        // does not.
        EXPECT_EQ(result.inputsRead, c.end != MergeEnd::Cancelled);
    }
}

// The second argument tells how giving the document its final name ended. Success there leaves the
// earlier result as it was, including its warnings; a cancel or a failure overrides it.
TEST(Committed, TheDocumentThatCouldNotTakeTheNameFailsAndACancelWins)
{
    const MergeResult ready = Completed("gs reported", "gs said\n", 5);
    const MergeResult replaced = Committed(ready, MergeEnd::Completed, "/out/m.pdf");
    EXPECT_EQ(replaced.report, "gs reported");
    // The rename itself completed without remark, but the reports from before still mark the
    // result.
    EXPECT_EQ(replaced.end, MergeEnd::CompletedWithReports);
    EXPECT_EQ(replaced.pages, 5);
    EXPECT_EQ(Committed(ready, MergeEnd::Cancelled, "/out/m.pdf").end, MergeEnd::Cancelled);
    const MergeResult notRenamed = Committed(ready, MergeEnd::Failed, "/out/m.pdf");
    EXPECT_EQ(notRenamed.end, MergeEnd::Failed);
    EXPECT_EQ(Report(notRenamed),
              std::string(CouldNotCreateText) + "\n\nThe result could not be saved as \"/out/m.pdf\".");
    EXPECT_TRUE(notRenamed.inputsRead) << "the destination is still remembered";
    // Without its name there is no merged document, so the five pages counted earlier no longer
    // stand.
    EXPECT_EQ(notRenamed.pages, -1);
}

// Damage is judged by method: Ghostscript may try to repair the file, so the inspections pass,
// while the copy refuses it and names only the damaged file.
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
    // Only damage speaks against copying here. A missing file does not, because another method
    // could not merge it either; it is refused by the judgement below.
    EXPECT_TRUE(CanCopy({PdfInspection(1), gone}));
    for (const MergeMethod method : {MergeMethod::Ghostscript, MergeMethod::Copy})
        EXPECT_EQ(JudgeInspections(sources, {PdfInspection(1), gone}, method).end, MergeEnd::Failed);
}

// Choices belong to the sources by position, and the list may be shorter than the sources. Every
// misfit is collected into one report, so two bad choices give two named files.
TEST(JudgeInspections, AChoiceThatNoLongerFitsItsFileNamesTheFileWithTheReason)
{
    const wxArrayString sources = Strings({"/in/a.pdf", "/in/b.ps", "/in/c.pdf"});
    const std::vector<InputInspection> inspections = {PdfInspection(5), PostScriptInspection(), PdfInspection(3)};
    const struct
    {
        // In a range z is the last page and r counts back from the end. Pages may run backwards or
        // repeat, as in z-1,2,2. In the three-page file r3 is the first page, so r4 lies before
        // it, while 3 is just in range.
        std::vector<PageChoice> choices;
        std::vector<std::string> named; // empty: completed
    } cases[] = {
        {{}, {}},
        {{{"z-1,2,2", 1}, {"7-", 0}, {"3", 0}}, {}},
        // A PostScript file's pages are not known yet: only its syntax is judged here.
        {{{"", 0}, {"99", 0}}, {}},
        {{{"9", 0}}, {"\"/in/a.pdf\" page 9 is past the end: this file has 5 pages"}},
        {{{"", 0}, {"0", 0}, {"r4", 0}},
         {"\"/in/b.ps\" page 0 does not exist", "\"/in/c.pdf\" page r4 is before the first page"}},
        {{{"", 0}, {"x", 0}}, {"\"/in/b.ps\" \"x\" is not a page range"}},
    };
    for (const auto& c : cases)
    {
        // The method makes no difference to how a choice is judged, so both have to give the same
        // answer.
        for (const MergeMethod method : {MergeMethod::Ghostscript, MergeMethod::Copy})
        {
            const MergeResult result = JudgeInspections(sources, inspections, method, c.choices);
            EXPECT_EQ(result.end, c.named.empty() ? MergeEnd::Completed : MergeEnd::Failed) << Report(result);
            if (c.named.empty())
                continue;
            // Searching backwards from position 0 can match only at the very start, so this checks
            // how the report begins.
            EXPECT_EQ(Report(result).rfind("These files cannot be merged:\n\n", 0), 0u) << Report(result);
            for (const auto& line : c.named)
                EXPECT_NE(Report(result).find(line), std::string::npos) << Report(result);
        }
    }
    // A file that cannot be read is named for that; its choice is not judged.
    InputInspection gone;
    gone.problem = InputProblem::Missing;
    // Page 9 would be past the end of the first file, but there is no file to count, so only its
    // absence may be reported.
    const MergeResult missing =
        JudgeInspections(sources, {gone, PostScriptInspection(), PdfInspection(3)}, MergeMethod::Copy, {{"9", 0}});
    EXPECT_NE(Report(missing).find("can no longer be found"), std::string::npos) << Report(missing);
    EXPECT_EQ(Report(missing).find("past the end"), std::string::npos) << Report(missing);
}

// With padding on, a blank page follows each input that brings an odd number of pages, except the
// last. The range z-10,2,2 of twelve pages gives 12, 11, 10, 2, 2, which is five and becomes six;
// with 2 and 1 that makes 9.
TEST(JudgeCopiedDocument, ChosenPagesAndBlankPagesAfterOddFilesAreCounted)
{
    const std::vector<InputInspection> inputs = {PdfInspection(12), PostScriptInspection(), PdfInspection(1)};
    // Five of twelve, padded; two of the PostScript file's pages (as its copy brought them); the last never padded.
    const std::vector<PageChoice> choices = {{"z-10,2,2", 0}, {"2-", 0}};
    EXPECT_EQ(JudgeCopiedDocument(Checked(9), inputs, {5, 2, 1}, choices, true).end, MergeEnd::Completed);
    // The same inputs without padding: 5 + 2 + 1 = 8.
    EXPECT_EQ(JudgeCopiedDocument(Checked(8), inputs, {5, 2, 1}, choices, false).end, MergeEnd::Completed);
    const MergeResult missingBlank = JudgeCopiedDocument(Checked(8), inputs, {5, 2, 1}, choices, true);
    EXPECT_EQ(Report(missingBlank), std::string(CouldNotCreateText) + "\n\nThe result has 8 pages, but its files have 9.");
    // An odd PostScript file is padded too.
    EXPECT_EQ(JudgeCopiedDocument(Checked(11), inputs, {5, 3, 1}, choices, true).end, MergeEnd::Completed);
}

// The reverse of a damaged file: here the copy accepts what Ghostscript refuses. The report
// therefore points to the other method.
TEST(JudgeInspections, GhostscriptRefusesAPdfWithoutItsHeaderThatTheCopyTakes)
{
    const wxArrayString sources = Strings({"/in/a.pdf", "/in/headless.pdf"});
    InputInspection headless = PdfInspection(2);
    headless.headerMissing = true;
    const std::vector<InputInspection> inspections = {PdfInspection(1), headless};
    EXPECT_EQ(JudgeInspections(sources, inspections, MergeMethod::Copy).end, MergeEnd::Completed);
    const MergeResult refused = JudgeInspections(sources, inspections, MergeMethod::Ghostscript);
    EXPECT_EQ(refused.end, MergeEnd::Failed);
    EXPECT_EQ(Report(refused), "These files cannot be merged:\n\n\"/in/headless.pdf\" has no PDF header, which "
                               "Ghostscript needs; copying the pages unchanged can merge it");
}

// The cause is taken from the fields of the copy's result: a problem or change of one input names
// that file, an output error names the folder and the system's reason, and with neither the blame
// falls on the writer.
TEST(JudgeCopy, EveryFailureNamesItsFileAndItsCause)
{
    const wxArrayString sources = Strings({"/in/a.pdf", "/in/b.pdf"});
    // Builds a failed copy. The library's message is set in each one, as it has to reach the
    // details whatever the cause was.
    const auto failed = [](size_t input, InputProblem problem, bool changed = false, int outputError = 0) {
        CopyMergeResult copied;
        copied.end = CopyMergeEnd::Failed;
        copied.failedInput = input;
        copied.inputProblem = problem;
        copied.inputChanged = changed;
        copied.outputError = outputError;
        copied.error = "libqpdf's words";
        return copied;
    };
    // The largest index stands for no input at fault, so the report must not look up a source with
    // it.
    constexpr size_t Nothing = static_cast<size_t>(-1);
    const struct
    {
        const char* what;
        CopyMergeResult copied;
        // A full disk and a used-up quota share one text, since both mean there is no room left;
        // another write error is told in the system's words.
        std::string reason;
    } cases[] = {
        {"gone", failed(1, InputProblem::Missing), "\"/in/b.pdf\" can no longer be found"},
        {"unreadable", failed(0, InputProblem::Unreadable), "\"/in/a.pdf\" cannot be read"},
        {"locked", failed(1, InputProblem::NeedsPassword), "\"/in/b.pdf\" needs a password"},
        {"broken", failed(1, InputProblem::Damaged), "\"/in/b.pdf\" is damaged"},
        {"changed", failed(0, InputProblem::None, true), "\"/in/a.pdf\" changed while its pages were being copied"},
        {"disk full", failed(Nothing, InputProblem::None, false, ENOSPC),
         "The merged document could not be written in the folder \"/out\": the disk is full."},
        {"quota", failed(Nothing, InputProblem::None, false, EDQUOT),
         "The merged document could not be written in the folder \"/out\": the disk is full."},
        {"write refused", failed(Nothing, InputProblem::None, false, EIO),
         "The merged document could not be written in the folder \"/out\": " + wxSysErrorMsgStr(EIO).utf8_string()},
        {"writer", failed(Nothing, InputProblem::None),
         "libqpdf could not write the merged document; its message is in the details."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const MergeResult result = JudgeCopy(c.copied, sources, "/out/merged.pdf");
        EXPECT_EQ(result.end, MergeEnd::Failed);
        EXPECT_EQ(Report(result), std::string(CouldNotCreateText) + "\n\n" + c.reason);
        // The raw message stays out of the report and is kept for the details.
        EXPECT_EQ(result.details, "libqpdf's words");
    }

    // The limit on open files is told with the way past it, whichever file met it.
    CopyMergeResult limited = failed(1, InputProblem::TooManyOpenFiles);
    // The flag adds the advice after the reason; the input problem alone supplies the sentence
    // that names the file.
    limited.descriptorLimit = true;
    EXPECT_EQ(Report(JudgeCopy(limited, sources, "/out/merged.pdf")),
              std::string(CouldNotCreateText)
                  + "\n\n\"/in/b.pdf\" cannot be opened: too many files are open at once\n\n"
                  + DescriptorLimitText().utf8_string());

    CopyMergeResult done;
    done.end = CopyMergeEnd::Completed;
    EXPECT_EQ(JudgeCopy(done, sources, "/out/merged.pdf").end, MergeEnd::Completed);
    done.end = CopyMergeEnd::Cancelled;
    EXPECT_EQ(JudgeCopy(done, sources, "/out/merged.pdf").end, MergeEnd::Cancelled);
}

// Each input is compared with its own due count, so the report can name the file that fell short,
// which a total could not. The PostScript file has no count from its inspection, so its four pages
// are accepted.
TEST(JudgeCopiedInputs, AnInputWhosePagesFallShortOfItsCountIsNamed)
{
    const wxArrayString sources = Strings({"/in/a.pdf", "/in/card.ps", "/in/lying.pdf", "/in/c.pdf"});
    const std::vector<InputInspection> inputs = {PdfInspection(2), PostScriptInspection(), PdfInspection(23),
                                                 PdfInspection(1)};
    EXPECT_EQ(JudgeCopiedInputs(sources, inputs, {2, 4, 23, 1}).end, MergeEnd::Completed);
    // Of a file with chosen pages, the chosen ones are due.
    const std::vector<PageChoice> choices = {{}, {}, {"1-3", 0}};
    // Three pages are due from the range 1-3 instead of the 23 counted, so three are enough and
    // two are not. The last file lies beyond the list of choices and still owes all its pages.
    EXPECT_EQ(JudgeCopiedInputs(sources, inputs, {2, 4, 3, 1}, choices).end, MergeEnd::Completed);
    EXPECT_EQ(JudgeCopiedInputs(sources, inputs, {2, 4, 2, 1}, choices).end, MergeEnd::Failed);
    // Without choices all 23 pages are due again, and the report gives both numbers.
    const MergeResult result = JudgeCopiedInputs(sources, inputs, {2, 4, 21, 1});
    EXPECT_EQ(result.end, MergeEnd::Failed);
    EXPECT_EQ(Report(result), std::string(CouldNotCreateText)
                                  + "\n\nThe pages of these files could not all be copied:\n\n\"/in/lying.pdf\": 21 of "
                                    "its 23 pages");
}

// An incomplete result has a wording of its own after a copy, because Ghostscript took no part in
// writing it.
TEST(JudgeCopiedDocument, AResultThatDoesNotReadBackBlamesNeitherGhostscriptNorTheDisk)
{
    const MergeResult result = JudgeCopiedDocument(Checked(0, OutputProblem::Incomplete), {PdfInspection(1)}, {1});
    EXPECT_EQ(result.end, MergeEnd::Failed);
    EXPECT_EQ(Report(result), std::string(CouldNotCreateText)
                                  + "\n\nThe merged document libqpdf wrote does not open again as a complete PDF.");
}

// The inner lists hold page numbers counted from 1, one list for each source, and files with an
// empty list are left out. The pages were copied all the same, so this is a warning. Neighbouring
// pages are drawn together: 1, 3, 4, 5, 9 is told as 1, 3-5, 9.
TEST(JudgeCopiedContent, NamesEachFileWithItsDamagedPages)
{
    const wxArrayString sources = Strings({"/in/a.pdf", "/in/b.pdf", "/in/c.pdf"});
    EXPECT_EQ(JudgeCopiedContent(sources, {{}, {}, {}}).end, MergeEnd::Completed);
    const MergeResult result = JudgeCopiedContent(sources, {{2}, {}, {1, 3, 4, 5, 9}});
    EXPECT_EQ(result.end, MergeEnd::CompletedWithReports);
    EXPECT_EQ(Report(result), "These files have pages whose content is damaged; they were copied as they are:\n\n"
                              "\"/in/a.pdf\": page 2\n\"/in/c.pdf\": pages 1, 3-5, 9");
}
