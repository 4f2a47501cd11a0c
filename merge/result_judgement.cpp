// What a run comes to at each step after Ghostscript or the copy: the inputs, the rewrite, the document, the commit.
#include "merge/result_judgement.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>

#include "document/page_range.h"
#include "document/rewrite_losses.h"
#include "merge/run_outcome.h"
#include "process/descriptors.h"

namespace
{
/// libqpdf cannot open such a PDF: it is left for Ghostscript to repair in a rewrite;
/// copying reads every page with libqpdf and cannot take it.
bool CannotBeCopied(const InputInspection& inspection)
{
    return inspection.damaged;
}

/// Page numbers in ascending order as a reader writes them: "2, 5-7".
wxString PageNumbersText(const std::vector<long long>& pages)
{
    // Each round takes the longest run of consecutive numbers from `i`. For 2, 5, 6, 7 the first
    // round writes "2", the second moves `last` to the 7 and writes ", 5-7". Two neighbours also
    // become a range, as in "5-6".
    wxString text;
    for (size_t i = 0; i < pages.size();)
    {
        size_t last = i;
        while (last + 1 < pages.size() && pages[last + 1] == pages[last] + 1)
            ++last;
        if (!text.empty())
            text << ", ";
        text << pages[i];
        if (last > i)
            text << "-" << pages[last];
        i = last + 1;
    }
    return text;
}

bool HeaderMissing(const InputInspection& inspection)
{
    return inspection.headerMissing;
}

// The report alone decides the end: empty means Completed, anything else CompletedWithReports. A
// page count of -1 says that the step learned none, and Then keeps the earlier count in that case.
MergeResult CompletedStep(const wxString& report = wxString(), int pages = -1)
{
    MergeResult result;
    result.end = report.empty() ? MergeEnd::Completed : MergeEnd::CompletedWithReports;
    result.report = report;
    result.pages = pages;
    return result;
}
} // namespace

// Problems of the files themselves come first and end the check; the page choices are looked at
// only when there are none. The method matters because the same file can suit one and not the
// other: a damaged PDF stops a copy, a missing header stops Ghostscript.
MergeResult JudgeInspections(const wxArrayString& sources, const std::vector<InputInspection>& inspections,
                             MergeMethod method, const std::vector<PageChoice>& choices)
{
    wxString report;
    if (method == MergeMethod::Copy && !CanCopy(inspections))
    {
        // The problems are adjusted in a copy of the list, so the caller's inspections keep what
        // was really found. ProblemFor gives a damaged file a problem that the report can name.
        std::vector<InputInspection> forCopying = inspections;
        for (auto& inspection : forCopying)
            inspection.problem = ProblemFor(inspection, method);
        report = InputProblemsReport(sources, forCopying);
    }
    else if (method == MergeMethod::Ghostscript && std::any_of(inspections.begin(), inspections.end(), HeaderMissing))
    {
        // Ghostscript takes a file without the header for PostScript and fails on it.
        std::vector<InputInspection> forGhostscript = inspections;
        for (auto& inspection : forGhostscript)
            if (HeaderMissing(inspection) && inspection.problem == InputProblem::None)
                inspection.problem = InputProblem::NoPdfHeader;
        report = InputProblemsReport(sources, forGhostscript);
    }
    else
        report = InputProblemsReport(sources, inspections);
    if (!report.empty())
        return FailedRun(report);
    // The file may have changed since the pages were chosen: the choice is checked against it as it is now.
    std::vector<wxString> refusals;
    // One entry is added for each choice, empty when the choice is accepted, so that an index in
    // `refusals` is also the index in `sources`. With no choices the list stays empty and the step
    // completes.
    for (size_t i = 0; i < choices.size() && i < inspections.size(); ++i)
    {
        const InputInspection& inspection = inspections[i];
        // Without a page count there is nothing to check the numbers against, so only the way the
        // choice is written is judged.
        const bool counted = inspection.kind == InputKind::Pdf && inspection.pages >= 0;
        refusals.push_back(counted ? ParsePageRange(choices[i].pages, inspection.pages).error
                                   : PageRangeSyntaxError(choices[i].pages));
    }
    return PageChoicesRefused(sources, refusals);
}

// Takes one refusal text per source, in the same order, where an empty text means the choice is
// fine. Only the refused files get a line, and a single one is enough to fail the run.
MergeResult PageChoicesRefused(const wxArrayString& sources, const std::vector<wxString>& refusals)
{
    wxString lines;
    for (size_t i = 0; i < refusals.size() && i < sources.size(); ++i)
    {
        if (!refusals[i].empty())
            lines += wxString::Format(_("\"%s\" %s"), ShownPath(sources[i]), refusals[i]) + "\n";
    }
    if (lines.empty())
        return CompletedStep();
    return FailedRun((_("These files cannot be merged:") + "\n\n" + lines).Trim());
}

// Damage becomes a problem only for a copy, and only where the inspection named no other; in all
// other cases the inspection's own problem is returned unchanged.
InputProblem ProblemFor(const InputInspection& inspection, MergeMethod method)
{
    if (method == MergeMethod::Copy && CannotBeCopied(inspection) && inspection.problem == InputProblem::None)
        return InputProblem::Damaged;
    return inspection.problem;
}

// One damaged input rules out copying for the whole merge. An empty list can be copied.
bool CanCopy(const std::vector<InputInspection>& inspections)
{
    return std::none_of(inspections.begin(), inspections.end(), CannotBeCopied);
}

wxString LossyRewriteReport(const wxArrayString& sources, const std::vector<InputInspection>& inspections)
{
    // Losses are gathered for every input in order, so that their indexes match those of
    // `sources`.
    std::vector<RewriteLosses> losses;
    for (const auto& inspection : inspections)
        losses.push_back(inspection.losses);
    return RewriteLossesReport(sources, losses);
}

// Only Done leaves the switch and completes; its step has neither a report nor a page count, so
// Then changes nothing in the earlier result.
MergeResult JudgeRewrite(RewriteOutcome outcome)
{
    switch (outcome)
    {
    case RewriteOutcome::Done:
        break;
    case RewriteOutcome::Cancelled:
        return CancelledRun();
    case RewriteOutcome::NotEncrypted:
        return FailedRun(CouldNotCreate(_("The merged document could not be encrypted.")));
    case RewriteOutcome::Failed:
        return FailedRun(CouldNotCreate(_("The merged document could not be finished.")));
    }
    return CompletedStep();
}

wxString PageCountReport(int resultPages, long long inputPages)
{
    return CouldNotCreate(wxString::Format(_("The result has %d pages, but its files have %d."), resultPages,
                                           static_cast<int>(inputPages)));
}

// The checks go from the document itself to its inputs: first whether it reads back, then whether
// every input is accounted for, then the page total. A later check relies on the earlier ones
// having passed.
MergeResult JudgeDocument(const OutputCheck& check, const std::optional<InputAccount>& account)
{
    // Ghostscript may end well and still write a broken or incomplete document
    // (a full disk, an input it could not read).
    if (check.problem != OutputProblem::None)
        return FailedRun(CouldNotCreate(OutputProblemText(check.problem)));
    // Without an account there is nothing to compare, and the count found in the document is taken
    // as it is.
    if (!account)
        return CompletedStep(wxString(), check.pages);
    if (!account->Complete())
        return FailedRun(CouldNotCreate(IncompleteInputsReport(*account)));
    // A negative expected count means it is not known, and the comparison is left out.
    if (account->expectedPages >= 0 && account->expectedPages != check.pages)
        return FailedRun(PageCountReport(check.pages, account->expectedPages));
    // Any text about recovered inputs turns the end into CompletedWithReports; without it the step
    // simply completes.
    return CompletedStep(RecoveredInputsReport(*account), check.pages);
}

MergeResult JudgeCopiedDocument(const OutputCheck& check, const std::vector<InputInspection>& inspections,
                                const std::vector<long long>& inputPages, const std::vector<PageChoice>& choices,
                                bool padOddFiles)
{
    // The copy runs no Ghostscript, and a full disk fails its writes: what does not read
    // back is what libqpdf wrote.
    if (check.problem == OutputProblem::Incomplete)
        return FailedRun(CouldNotCreate(_("The merged document libqpdf wrote does not open again as a complete PDF.")));
    if (check.problem != OutputProblem::None)
        return FailedRun(CouldNotCreate(OutputProblemText(check.problem)));
    // Each PDF must have brought the pages the inspection counted; PostScript what its conversion gave.
    long long expected = 0;
    for (size_t i = 0; i < inputPages.size() && i < inspections.size(); ++i)
    {
        // For a PDF the expected count comes from the inspection and not from the copy, so pages
        // lost in copying show up as a difference. For other inputs the copy's own count is all
        // there is.
        const bool pdf = inspections[i].kind == InputKind::Pdf && inspections[i].pages >= 0;
        long long pages = pdf ? inspections[i].pages : inputPages[i];
        // A choice replaces the full count: one that picks 3 pages out of 10 makes the input count
        // as 3.
        if (pdf && i < choices.size())
            pages = static_cast<long long>(ParsePageRange(choices[i].pages, inspections[i].pages).pages.size());
        expected += pages;
        // An odd input is followed by one extra page, except the last. Inputs of 3, 4 and 5 pages
        // make 4 + 4 + 5 = 13 with padding, and 12 without.
        if (padOddFiles && i + 1 < inspections.size() && pages % 2 == 1)
            ++expected;
    }
    // The loop stops at the shorter list, so differing lengths must fail here even if the sum
    // happens to match.
    if (inputPages.size() != inspections.size() || expected != check.pages)
        return FailedRun(PageCountReport(check.pages, expected));
    return CompletedStep(wxString(), check.pages);
}

// The copy's error text goes into the details whether it completed or failed; a cancelled copy
// returns a fresh result without it. A failure is put down to an input first, then to the output
// folder, and to libqpdf when neither is known.
MergeResult JudgeCopy(const CopyMergeResult& copied, const wxArrayString& sources, const wxString& destination)
{
    MergeResult result;
    result.details << wxString::FromUTF8(copied.error);
    switch (copied.end)
    {
    case CopyMergeEnd::Completed:
        result.end = MergeEnd::Completed;
        return result;
    case CopyMergeEnd::Cancelled:
        return CancelledRun();
    case CopyMergeEnd::Failed:
        break;
    }
    result.end = MergeEnd::Failed;
    wxString reason;
    // An index past the end of `sources` means that no input is to blame.
    if (copied.failedInput < sources.size())
    {
        // A changed file is named as such before any other problem. When the copy gives no problem
        // for the input, it is reported as damaged, so the sentence always has a reason.
        const wxString why = copied.inputChanged ? _("changed while its pages were being copied")
                             : copied.inputProblem != InputProblem::None ? InputProblemText(copied.inputProblem)
                                                                         : InputProblemText(InputProblem::Damaged);
        reason = wxString::Format(_("\"%s\" %s"), ShownPath(sources[copied.failedInput]), why);
    }
    else if (copied.outputError != 0)
    {
        const wxString folder = ShownPath(wxFileName(destination).GetPath());
        // A used-up quota (EDQUOT) is told to the user in the same words as a full disk.
        if (copied.outputError == ENOSPC || copied.outputError == EDQUOT)
            // TRANSLATORS: a folder's full path
            reason = wxString::Format(_("The merged document could not be written in the folder \"%s\": the disk "
                                        "is full."),
                                      folder);
        else
            // TRANSLATORS: a folder's full path, then the system's reason
            reason = wxString::Format(_("The merged document could not be written in the folder \"%s\": %s"), folder,
                                      wxSysErrorMsgStr(copied.outputError));
    }
    else
        reason = _("libqpdf could not write the merged document; its message is in the details.");
    result.report = CouldNotCreate(reason);
    // Added to whichever reason was chosen above, since running out of descriptors can show itself
    // as a failure of an input or of the output.
    if (copied.descriptorLimit)
        result.report << "\n\n" << DescriptorLimitText();
    return result;
}

// Compares input by input, so the report can name the files that fell short, which the total in
// JudgeCopiedDocument cannot. Inputs without an inspected page count are passed over.
MergeResult JudgeCopiedInputs(const wxArrayString& sources, const std::vector<InputInspection>& inspections,
                              const std::vector<long long>& inputPages, const std::vector<PageChoice>& choices)
{
    wxString lines;
    size_t shortInputs = 0;
    const size_t count = std::min({sources.size(), inspections.size(), inputPages.size()});
    for (size_t i = 0; i < count; ++i)
    {
        const InputInspection& inspection = inspections[i];
        if (inspection.kind != InputKind::Pdf || inspection.pages < 0)
            continue;
        const int expected = i < choices.size()
                                 ? static_cast<int>(ParsePageRange(choices[i].pages, inspection.pages).pages.size())
                                 : inspection.pages;
        // Only too few pages count as a failure here; a surplus is left to the comparison of the
        // totals.
        if (inputPages[i] >= expected)
            continue;
        // The counter goes on past the limit while the lines stop, so the difference at the end is
        // the number of files not listed.
        if (++shortInputs <= ListedBadInputs)
            // TRANSLATORS: a file's full path, then how many of its pages were copied and how many it has
            lines << wxString::Format(wxPLURAL("\"%s\": %d of its %d page", "\"%s\": %d of its %d pages", expected),
                                      ShownPath(sources[i]), static_cast<int>(inputPages[i]), expected)
                  << "\n";
    }
    if (shortInputs == 0)
        return CompletedStep();
    wxString report = _("The pages of these files could not all be copied:") + "\n\n" + lines;
    if (shortInputs > ListedBadInputs)
        report << "\n" << wxString::Format(_("Files not listed: %d"), static_cast<int>(shortInputs - ListedBadInputs));
    return FailedRun(CouldNotCreate(report.Trim()));
}

// Damaged content does not fail the merge: the step completes with a report. `damagedPages` holds
// one list per source, in the same order, and an empty list means nothing was found in that file.
MergeResult JudgeCopiedContent(const wxArrayString& sources, const std::vector<std::vector<long long>>& damagedPages)
{
    wxString lines;
    size_t damaged = 0;
    for (size_t i = 0; i < damagedPages.size() && i < sources.size(); ++i)
    {
        const auto& pages = damagedPages[i];
        if (pages.empty())
            continue;
        // Counted before the test, so files beyond the limit still enter the total from which the
        // last line of the report is made.
        if (++damaged <= ListedBadInputs)
            // TRANSLATORS: a file's full path, then page numbers such as "2, 5-7"
            lines << wxString::Format(wxPLURAL("\"%s\": page %s", "\"%s\": pages %s", pages.size()),
                                      ShownPath(sources[i]), PageNumbersText(pages))
                  << "\n";
    }
    if (damaged == 0)
        return CompletedStep();
    wxString report = _("These files have pages whose content is damaged; they were copied as they are:") + "\n\n"
                      + lines;
    if (damaged > ListedBadInputs)
        report << "\n" << wxString::Format(_("Files not listed: %d"), static_cast<int>(damaged - ListedBadInputs));
    return CompletedStep(report.Trim());
}

// Adds one step's outcome to the run so far, so the judgements can be chained. For example, 12
// pages with a report, followed by a plain completed step without a count, stay 12 pages with that
// report.
MergeResult Then(const MergeResult& earlier, const MergeResult& step)
{
    MergeResult result = earlier;
    switch (step.end)
    {
    case MergeEnd::Cancelled:
        return CancelledRun();
    case MergeEnd::Failed:
        result.end = MergeEnd::Failed;
        // The failure's text replaces earlier reports, because they speak of a document that will
        // not be delivered; the earlier details stay.
        result.report = step.report;
        result.pages = -1;
        break;
    case MergeEnd::CompletedWithReports:
        // What was recovered from damaged files comes first: the user chose them.
        result.report = earlier.end == MergeEnd::CompletedWithReports ? step.report + "\n\n" + earlier.report
                                                                      : step.report;
        result.end = MergeEnd::CompletedWithReports;
        break;
    case MergeEnd::Completed:
        break;
    }
    // Details are appended in the order of the steps, also after a failure. Only a cancelled step
    // drops them, as it has already returned.
    if (!step.details.empty())
        result.details << step.details;
    // A step without a count (-1) must not wipe out the one an earlier step found.
    if (result.Completes() && step.pages >= 0)
        result.pages = step.pages;
    return result;
}

// `commit` tells only how the rename ended. On success `ready` is returned untouched, with its
// reports and page count. A failed rename goes through Then, which keeps the details gathered so
// far.
MergeResult Committed(const MergeResult& ready, MergeEnd commit, const wxString& destination)
{
    switch (commit)
    {
    case MergeEnd::Cancelled:
        return CancelledRun();
    case MergeEnd::Failed:
        return Then(ready, FailedRun(NotRenamedReport(destination)));
    case MergeEnd::Completed:
    case MergeEnd::CompletedWithReports:
        break;
    }
    return ready;
}
