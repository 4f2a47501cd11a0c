// The end of a Ghostscript run: its document judged, finished by the program, checked and committed.
#pragma once

#include <atomic>
#include <vector>

#include "document/input_inspection.h"
#include "merge/merge_request.h"
#include "merge/merge_result.h"

class PendingOutput;
struct ProcessResult;

/// Judges a finished Ghostscript run (JudgeRun) and, when it wrote a document, writes
/// what pdfwrite gets wrong (page labels, document information, per-file bookmarks,
/// attachments) into a second private file, encrypted there at 256-bit AES, checks that
/// file, accounts for every input by the page counts of its markers (`markers`) and hands
/// it to `commit`. `written` is the file Ghostscript wrote; `inspections` holds one per
/// source, of what Ghostscript read for it (`readPaths`, the sources themselves when
/// empty). Runs beside the event loop: checking a large result takes a while.
MergeResult FinishGhostscriptRun(const MergeRequest& request, const std::vector<InputInspection>& inspections,
                                 const ProcessResult& run, const std::vector<int>& markers,
                                 const PendingOutput& written, const std::atomic<bool>& cancel,
                                 const CommitOutput& commit, const wxArrayString& readPaths = wxArrayString());
