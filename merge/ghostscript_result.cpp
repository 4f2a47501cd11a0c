// The end of a Ghostscript run: its document judged, finished by the program, checked and committed.
#include "merge/ghostscript_result.h"

#include <wx/filename.h>

#include <optional>

#include "core/posix_io.h"
#include "document/encryption.h"
#include "document/output_check.h"
#include "document/passwords.h"
#include "document/result_rewrite.h"
#include "merge/ghostscript_output.h"
#include "merge/ghostscript_switches.h"
#include "merge/input_accounting.h"
#include "merge/page_markers.h"
#include "merge/pending_output.h"
#include "merge/result_inputs.h"
#include "merge/result_judgement.h"
#include "merge/run_outcome.h"
#include "process/child_process.h"

namespace
{
/// Ghostscript's messages as the user is shown them: without our page markers, and with
/// the private file's name, which means nothing to them, given as the destination's.
wxArrayString ShownMessages(const ProcessResult& run, const wxString& privatePath, const wxString& destination)
{
    wxArrayString messages = OutputLines(run, IsPageMarkerLine);
    if (!privatePath.empty())
        for (auto& line : messages)
            line.Replace(privatePath, destination);
    return messages;
}
} // namespace

MergeResult FinishGhostscriptRun(const MergeRequest& request, const std::vector<InputInspection>& inspections,
                                 const ProcessResult& run, const std::vector<int>& markers,
                                 const PendingOutput& written, const std::atomic<bool>& cancel,
                                 const CommitOutput& commit, const wxArrayString& readPaths)
{
    if (run.cancelled || cancel)
        return CancelledRun();
    MergeResult result = JudgeRun(run.started, run.exitCode, written.GetSize(),
                                  ShownMessages(run, written.GhostscriptPath(), request.destination),
                                  SecretTexts(request.security), InputBeingRead(request.sources, markers));
    if (!result.Completes())
    {
        const wxString hint = TemplateHint(request.argsTemplate);
        if (!hint.empty())
            result.report << "\n\n" << hint;
        return result;
    }

    // The program's corrections go into a second private file, which is then the one
    // checked and kept. At 256-bit AES that file is the first one encrypted: Ghostscript's
    // unencrypted document never gets a name.
    const SecuritySettings& security = request.security;
    PendingOutput finished(request.destination);
    if (!finished.IsCreated())
        return Then(result, FailedRun(NoOutputFileReport(wxFileName(request.destination).GetPath(), finished.Error())));
    const bool pagesSelected = TemplateSelectsPages(request.argsTemplate);
    ResultRewrite rewrite;
    rewrite.inputs = ResultInputs(request.sources, inspections, markers, pagesSelected, readPaths);
    rewrite.entryPerFile = request.bookmarkEachFile;
    if (IsGhostscriptLevel(security.level))
        rewrite.password = EncodePassword(security.level, security.openPassword).bytes;
    if (security.level == SecurityLevel::Aes256)
        rewrite.encrypt = [&security](QPDFWriter& writer) { return SetWriterEncryption(writer, security); };
    result = Then(result, JudgeRewrite(RewriteResult(FileNameBytes(written.ReadablePath()),
                                                     FileNameBytes(finished.ReadablePath()), rewrite, cancel)));
    if (!result.Completes())
        return result;

    const OutputCheck check = CheckOutput(finished.ReadablePath(), security);
    std::optional<InputAccount> account;
    if (!pagesSelected)
        account = AccountForInputs(request.sources, inspections, markers, check.pages);
    result = Then(result, JudgeDocument(check, account));
    if (!result.Completes())
        return result;
    return Committed(result, commit(finished), request.destination);
}
