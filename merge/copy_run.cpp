// The copy method of a merge: PostScript inputs turned into PDFs one by one, then every page copied.
#include "merge/copy_run.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "document/argument_template.h"
#include "document/copy_merge.h"
#include "document/encryption.h"
#include "merge/chosen_inputs.h"
#include "merge/ghostscript_output.h"
#include "merge/ghostscript_process.h"
#include "merge/pending_output.h"
#include "merge/postscript_conversion.h"
#include "merge/result_inputs.h"
#include "merge/result_judgement.h"
#include "merge/run_outcome.h"
#include "process/descriptors.h"
#include "process/private_folder.h"

namespace
{
/// The run's private folder for converted inputs, removed with them at the end.
class ConversionFolder
{
public:
    bool IsCreated() const { return m_folder.IsCreated(); }
    /// The name of input `index`'s conversion inside the folder.
    std::string File(size_t index) const { return m_folder.Path() + "/" + std::to_string(index) + ".pdf"; }
    /// The name of the PDF of input `index`'s chosen pages.
    std::string Chosen(size_t index) const { return m_folder.Path() + "/" + std::to_string(index) + "-chosen.pdf"; }

private:
    PrivateFolder m_folder;
};

/// The security the copy's result carries, for the result check: the choice with the
/// permission value as libqpdf writes it.
SecuritySettings WrittenSecurity(const SecuritySettings& security)
{
    SecuritySettings written = security;
    written.permissions = WrittenPermissions(security.level, security.permissions);
    return written;
}

/// Copies the pages into `outputFd`: failed with what went wrong, cancelled, or completed,
/// with libqpdf's and Ghostscript's words in the details; `copied` receives what the copy
/// found of each input.
MergeResult CopyPages(const MergeRequest& request, const std::vector<InputInspection>& inspections, int outputFd,
                      const std::atomic<bool>& cancel, CopyRunProgress& progress, CopyMergeResult& copied)
{
    MergeResult result;
    CopyMergeOptions options;
    options.bookmarkEachFile = request.bookmarkEachFile;
    options.security = request.security;
    options.padOddFiles = request.padOddFiles;

    ConversionFolder folder;
    std::vector<CopyMergeInput> inputs;
    for (size_t i = 0; i < request.sources.size(); ++i)
    {
        const wxString& source = request.sources[i];
        CopyMergeInput input{source, FileBookmarkTitle(source)};
        if (i < inspections.size() && inspections[i].kind == InputKind::PostScript)
        {
            progress.input = i;
            if (!folder.IsCreated())
                // TRANSLATORS: a file's full path
                return FailedRun(CouldNotCreate(
                    wxString::Format(_("No private folder could be made to turn \"%s\" into a PDF."), source)));
            const std::string converted = folder.File(i);
            if (!ConvertPostScript(request.ghostscriptPath, source, converted, cancel, &result.details))
                return ConversionFailed(source, cancel, std::move(result.details));
            input.path = wxString::FromUTF8(converted);
        }
        const PageChoice choice = ChoiceFor(request, i);
        if (!choice.IsWholeFile())
        {
            // Only the chosen pages are read from a long file: they are copied into a small one first.
            progress.input = i;
            if (!folder.IsCreated())
                return FailedRun(CouldNotCreate());
            int pages = 0;
            MergeResult chosen = WriteChosenPages(source, input.path, PageSelection{choice.pages, choice.quarterTurns},
                                                  folder.Chosen(i), &pages);
            if (!chosen.Completes())
                return chosen;
            input.path = wxString::FromUTF8(folder.Chosen(i));
        }
        inputs.push_back(input);
    }

    copied = CopyMergeDocuments(
        inputs, options, outputFd,
        [&](const CopyMergeProgress& step) {
            progress.input = step.input;
            progress.writing = step.writing;
            progress.percent = step.percent;
            if (!step.writing)
                ++progress.pages;
        },
        cancel);
    const MergeResult judged = JudgeCopy(copied, request.sources, request.destination);
    if (judged.end == MergeEnd::Cancelled)
        return judged;
    result.end = judged.end;
    result.report = judged.report;
    result.details << judged.details;
    return result;
}
} // namespace

MergeResult RunCopy(const MergeRequest& request, const std::vector<InputInspection>& inspections, PendingOutput& output,
                    const std::atomic<bool>& cancel, CopyRunProgress& progress, const CommitOutput& commit)
{
    // The unnamed file is written through a descriptor of its own; a named one is opened by name.
    const int fd = output.ChildFd() >= 0 ? fcntl(output.ChildFd(), F_DUPFD_CLOEXEC, 3)
                                         : open(output.GetPath().fn_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return FailedRun(NoOutputFileReport(wxFileName(request.destination).GetPath(), errno));
    CopyMergeResult copied;
    MergeResult result = CopyPages(request, inspections, fd, cancel, progress, copied);
    const int closeError = close(fd) == 0 ? 0 : errno;
    if (cancel || result.end == MergeEnd::Cancelled)
        return CancelledRun();
    // The inputs were read: the destination is remembered as after a Ghostscript run.
    result.inputsRead = true;
    if (result.Completes() && closeError != 0)
    {
        CopyMergeResult unwritten;
        unwritten.outputError = closeError;
        result = Then(result, JudgeCopy(unwritten, request.sources, request.destination));
    }
    if (!result.Completes())
        return result;
    // An input that lost pages is named before the result is looked at: its missing pages
    // are the cause, whatever else the result shows.
    result = Then(result, JudgeCopiedInputs(request.sources, inspections, copied.inputPages, request.choices));
    if (!result.Completes())
        return result;
    result =
        Then(result, JudgeCopiedDocument(CheckOutput(output.ReadablePath(), WrittenSecurity(request.security), true),
                                         inspections, copied.inputPages, request.choices, request.padOddFiles));
    if (!result.Completes())
        return result;
    result = Then(result, JudgeCopiedContent(request.sources, copied.damagedPages));
    return Committed(result, commit(output), request.destination);
}
