// The copy merge: the inputs' pages copied unchanged into one PDF, document structure merged.
#pragma once

#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "document/input_inspection.h"
#include "document/security.h"

/// One input of a copy merge: a PDF (a PostScript input is converted before).
struct CopyMergeInput
{
    wxString path;
    /// Title of the input's own bookmark when each file gets one.
    wxString title;
};

struct CopyMergeOptions
{
    /// Each input's bookmarks go under one entry titled for the file.
    bool bookmarkEachFile = false;
    /// The encryption the document is written with.
    SecuritySettings security;
    /// A blank page follows each input but the last whose pages are odd in number.
    bool padOddFiles = false;
};

/// Where a copy merge stands, as told to its progress callback.
struct CopyMergeProgress
{
    /// False while pages are copied, true while the document is written.
    bool writing = false;
    /// The input being copied, from 0, and how many of its pages are done.
    size_t input = 0;
    long long page = 0;
    /// Share of the writing done, 0 to 100.
    int percent = 0;
};

enum class CopyMergeEnd
{
    Completed,
    /// An input could not be read (`failedInput` says which), or the output not written.
    Failed,
    Cancelled
};

struct CopyMergeResult
{
    CopyMergeEnd end = CopyMergeEnd::Failed;
    /// Index of the input that failed; npos when the output failed or nothing did.
    size_t failedInput = static_cast<size_t>(-1);
    /// libqpdf's or the system's own words, for details.
    std::string error;
    /// The failure was the limit on open files.
    bool descriptorLimit = false;
    /// Why `failedInput` could not be copied: Missing, Unreadable, NeedsPassword or
    /// Damaged; None when the file changed while it was being merged (`inputChanged`).
    InputProblem inputProblem = InputProblem::None;
    bool inputChanged = false;
    /// The system's error when the result could not be written; 0 otherwise.
    int outputError = 0;
    /// Pages of the result.
    long long pages = 0;
    /// Pages of each input read so far, in list order.
    std::vector<long long> inputPages;
    /// For each input read so far, its pages (from 1) whose content is damaged.
    std::vector<std::vector<long long>> damagedPages;
    /// Named destinations and top-level form fields renamed because an earlier input had the name.
    size_t renamedDestinations = 0;
    size_t renamedFields = 0;
};

using CopyMergeCallback = std::function<void(const CopyMergeProgress&)>;

/// Merges the inputs, in order, into one PDF written to `outputFd` (which stays open
/// and is written from where it stands). Every page is copied as it is: content, fonts,
/// images, annotations, rotation and boxes. Bookmarks, named destinations, links, page
/// labels, form fields, document scripts, attachments, layers and the tagged structure
/// of every input are merged, each input's part pointing at its own pages; document
/// information comes from the first input. Inputs encrypted with an empty open password
/// are read; their restrictions do not carry over. `progress` is called on this thread
/// after every page and while writing; `cancel` is looked at as often, so a merge stops
/// within a fraction of a second of it being set.
CopyMergeResult CopyMergeDocuments(const std::vector<CopyMergeInput>& inputs, const CopyMergeOptions& options,
                                   int outputFd, const CopyMergeCallback& progress, const std::atomic<bool>& cancel);

/// The same, into a file made or replaced at `outputPath`.
CopyMergeResult CopyMergeDocuments(const std::vector<CopyMergeInput>& inputs, const CopyMergeOptions& options,
                                   const wxString& outputPath, const CopyMergeCallback& progress,
                                   const std::atomic<bool>& cancel);
