// What a run comes to at each step after Ghostscript or the copy: the inputs, the rewrite, the document, the commit.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <optional>
#include <vector>

#include "core/preferences.h"
#include "document/copy_merge.h"
#include "document/input_inspection.h"
#include "document/output_check.h"
#include "document/result_rewrite.h"
#include "merge/input_accounting.h"
#include "merge/merge_request.h"
#include "merge/merge_result.h"

/// The inspection's verdict: failed, naming every input that cannot be merged and why,
/// or completed. The copy method names a PDF only Ghostscript could repair as damaged:
/// copying would stop at it halfway. Once every input can be read, a page choice
/// (`choices`, one per source, may be shorter) that does not fit its PDF as it is now
/// names the file with the reason; a PostScript file's choice is checked for its syntax
/// only, its pages being known once Ghostscript has read it.
MergeResult JudgeInspections(const wxArrayString& sources, const std::vector<InputInspection>& inspections,
                             MergeMethod method, const std::vector<PageChoice>& choices = {});

/// The failure for page choices that do not fit their files: each file (`sources`) whose
/// `refusals` entry is not empty, with that reason.
MergeResult PageChoicesRefused(const wxArrayString& sources, const std::vector<wxString>& refusals);

/// Why an input cannot be merged by a method: its inspection's problem, or for the copy
/// method a PDF only Ghostscript could repair, which counts as damaged.
InputProblem ProblemFor(const InputInspection& inspection, MergeMethod method);

/// True when copying the pages can take every input.
bool CanCopy(const std::vector<InputInspection>& inspections);

/// The question before Ghostscript's rewrite: each input that would lose parts of itself
/// and what; empty when none would.
wxString LossyRewriteReport(const wxArrayString& sources, const std::vector<InputInspection>& inspections);

/// The rewrite of Ghostscript's document into its second private file: completed,
/// cancelled, or failed with what went wrong.
MergeResult JudgeRewrite(RewriteOutcome outcome);

/// The text for a result whose page count is not the one its inputs give.
wxString PageCountReport(int resultPages, long long inputPages);

/// Ghostscript's finished document, checked and, where the template takes every page
/// (`account` given), accounted for input by input: failed for a document that is
/// broken, misses inputs or pages; completed with a report when pages of damaged inputs
/// were recovered; completed otherwise, with the document's pages.
MergeResult JudgeDocument(const OutputCheck& check, const std::optional<InputAccount>& account);

/// The copy's finished document, checked: it must have as many pages as the inspection
/// counted in each PDF (or as its page choice takes from them) and as each PostScript
/// input brought once converted (`inputPages`, one per input copied), with a blank page
/// after each input but the last whose pages are odd in number when `padOddFiles`.
/// Completed with the document's pages, or failed.
MergeResult JudgeCopiedDocument(const OutputCheck& check, const std::vector<InputInspection>& inspections,
                                const std::vector<long long>& inputPages, const std::vector<PageChoice>& choices = {},
                                bool padOddFiles = false);

/// What the copy of the pages came to (`copied`): completed, cancelled, or failed with
/// the file at fault named (an input of `sources`, or the result's folder, the folder of
/// `destination`) and the true cause; libqpdf's words go to the details.
MergeResult JudgeCopy(const CopyMergeResult& copied, const wxArrayString& sources, const wxString& destination);

/// The pages each input brought to the copy (`inputPages`) held to what the inspection
/// counted in each PDF (or chose of it, `choices`): failed, naming every input whose pages could not all be copied,
/// or completed.
MergeResult JudgeCopiedInputs(const wxArrayString& sources, const std::vector<InputInspection>& inspections,
                              const std::vector<long long>& inputPages, const std::vector<PageChoice>& choices = {});

/// Completed, with a warning that names each input whose pages have damaged content
/// (`damagedPages`: each input's page numbers, from 1) when there is one.
MergeResult JudgeCopiedContent(const wxArrayString& sources, const std::vector<std::vector<long long>>& damagedPages);

/// A step's result after the steps before it (`earlier`, which completes): cancelled,
/// or failed with the step's report (the details so far kept), or completed with the
/// pages the step found; a step that completes with a report puts it before the earlier
/// warning.
MergeResult Then(const MergeResult& earlier, const MergeResult& step);

/// A document ready to replace the destination (`ready`), after the attempt ended in
/// `commit`: cancelled, failed because it could not take the name, or as it was.
MergeResult Committed(const MergeResult& ready, MergeEnd commit, const wxString& destination);
