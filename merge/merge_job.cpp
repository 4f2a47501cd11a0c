// The merge job: inspection, Ghostscript beside the event loop, and the check of the result.
#include "merge/merge_job.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <algorithm>
#include <numeric>

#include "core/command_split.h"
#include "document/encryption.h"
#include "document/output_check.h"
#include "document/passwords.h"
#include "document/result_rewrite.h"
#include "document/rewrite_losses.h"
#include "merge/command_line.h"
#include "merge/copy_run.h"
#include "merge/ghostscript_output.h"
#include "merge/ghostscript_process.h"
#include "merge/input_accounting.h"
#include "merge/page_markers.h"
#include "merge/pending_output.h"
#include "merge/read_position.h"
#include "merge/result_inputs.h"
#include "merge/run_outcome.h"

namespace
{
constexpr int ProgressIntervalMs = 200;

std::string RealPath(const wxString& path)
{
    char resolved[PATH_MAX];
    if (!realpath(path.fn_str(), resolved))
        return std::string();
    return resolved;
}

long long FileSize(const wxString& path)
{
    struct stat info;
    return stat(path.fn_str(), &info) == 0 ? info.st_size : 0;
}

std::string FileBytes(const wxString& path)
{
    const wxCharBuffer bytes = path.fn_str();
    return bytes.data() ? std::string(bytes.data(), bytes.length()) : std::string();
}

wxString CouldNotCreate()
{
    return _("The merged document could not be created.");
}

} // namespace

MergeJob::MergeJob(MergeListener& listener) : m_listener(listener), m_timer(this)
{
    Bind(wxEVT_TIMER, &MergeJob::OnTimer, this);
}

MergeJob::~MergeJob()
{
    m_cancelled = true;
    if (m_inspector.joinable())
        m_inspector.join();
    if (m_copier.joinable())
        m_copier.join();
    m_timer.Stop();
    // The process first: its end callback must not reach a half-destroyed job.
    m_ghostscript.reset();
    m_output.reset();
}

bool MergeJob::Start(const MergeRequest& request)
{
    if (m_running)
        return false;
    m_running = true;
    ++m_run;
    m_cancelled = false;
    m_request = request;
    m_inspections.clear();
    {
        std::lock_guard<std::mutex> lock(m_markersLock);
        m_markers.clear();
    }
    if (m_inspector.joinable())
        m_inspector.join();

    MergeProgress progress;
    progress.inputs = request.sources.size();
    m_listener.OnMergeProgress(progress);
    m_inspector = std::thread([this] { Inspect(); });
    return true;
}

void MergeJob::Inspect()
{
    std::vector<InputInspection> inspections;
    inspections.reserve(m_request.sources.size());
    for (const auto& source : m_request.sources)
    {
        if (m_cancelled)
            break;
        inspections.push_back(InspectInput(source, m_request.warnLossyRewrite));
    }
    m_inspections = std::move(inspections);
    const unsigned run = m_run;
    CallAfter([this, run] {
        if (run == m_run && m_running)
            OnInspected();
    });
}

void MergeJob::OnInspected()
{
    if (m_inspector.joinable())
        m_inspector.join();
    MergeResult result;
    result.inspections = m_inspections;
    if (m_cancelled)
    {
        result.end = MergeEnd::Cancelled;
        Finish(result);
        return;
    }
    const wxString problems = InputProblemsReport(m_request.sources, m_inspections);
    if (!problems.empty())
    {
        result.report = problems;
        Finish(result);
        return;
    }

    if (m_request.method == MergeMethod::Ghostscript && m_request.warnLossyRewrite)
    {
        std::vector<RewriteLosses> losses;
        for (const auto& inspection : m_inspections)
            losses.push_back(inspection.losses);
        const wxString report = RewriteLossesReport(m_request.sources, losses);
        if (!report.empty())
        {
            const unsigned run = m_run;
            // The copy method takes every list that passed the inspection.
            const LossyRewriteAnswer answer = m_listener.OnLossyRewrite(report, true);
            // The question ran the event loop: the run may have been ended meanwhile.
            if (run != m_run || !m_running)
                return;
            if (answer == LossyRewriteAnswer::Cancel || m_cancelled)
            {
                result.end = MergeEnd::Cancelled;
                Finish(result);
                return;
            }
            if (answer == LossyRewriteAnswer::CopyPages)
                m_request.method = MergeMethod::Copy;
        }
    }

    // Ghostscript's document waits for its encryption where no one can see it; a copy is
    // written encrypted from the start.
    const bool encryptAfter =
        m_request.security.level == SECURITY_AES256 && m_request.method != MergeMethod::Copy;
    m_output = std::make_unique<PendingOutput>(m_request.destination,
                                               encryptAfter ? PendingFileKind::Scratch : PendingFileKind::Unnamed);
    if (!m_output->IsCreated())
    {
        result.report = NoOutputFileReport(wxFileName(m_request.destination).GetPath());
        Finish(result);
        return;
    }

    if (m_request.method == MergeMethod::Copy)
    {
        StartCopy();
        return;
    }

    m_inputSizes.clear();
    m_inputRealPaths.clear();
    for (const auto& source : m_request.sources)
    {
        m_inputSizes.push_back(FileSize(source));
        m_inputRealPaths.push_back(RealPath(source));
    }

    const wxString inputList =
        RunInputList(m_request.sources, m_inspections, !TemplateSelectsPages(m_request.argsTemplate));
    const wxString commandLine = BuildCommandLine(m_request.ghostscriptPath, m_request.argsTemplate,
                                                  m_request.security, m_output->GhostscriptPath(), inputList);
    m_ghostscript = std::make_unique<GhostscriptProcess>();
    if (m_output->ChildFd() >= 0)
        m_ghostscript->InheritFd(m_output->ChildFd());
    m_ghostscript->SetLineObserver([this](const std::string& line) {
        if (!IsPageMarkerLine(line))
            return;
        const std::vector<int> count = ReadPageMarkers(line);
        std::lock_guard<std::mutex> lock(m_markersLock);
        m_markers.insert(m_markers.end(), count.begin(), count.end());
    });
    const bool started =
        m_ghostscript->Start(SplitCommandLine(commandLine), [this, run = m_run, process = m_ghostscript.get()] {
            // Checking a large result takes a while: it is done here, beside the event loop.
            // The process is named directly: while it is destroyed, its owner already holds none.
            const MergeResult result = Judge(process->Result());
            CallAfter([this, run, result] {
                if (run == m_run && m_running)
                    OnGhostscriptEnded(result);
            });
        });
    if (!started)
    {
        const ProcessResult run = m_ghostscript->Result();
        wxArrayString reason;
        if (!run.notStartedReason.empty())
            reason.Add(run.notStartedReason);
        result.report = JudgeRun(false, -1, -1, reason, SecretTexts(m_request.security)).report;
        CleanUp();
        Finish(result);
        return;
    }
    m_timer.Start(ProgressIntervalMs);
    ReportProgress();
}

void MergeJob::StartCopy()
{
    m_copyProgress = std::make_unique<CopyRunProgress>();
    m_copier = std::thread([this, run = m_run] {
        const MergeResult result = RunCopy();
        CallAfter([this, run, result] {
            if (run == m_run && m_running)
                OnGhostscriptEnded(result);
        });
    });
    m_timer.Start(ProgressIntervalMs);
    ReportCopyProgress();
}

MergeResult MergeJob::RunCopy()
{
    MergeResult result;
    result.inspections = m_inspections;
    CopyRunRequest request;
    request.ghostscriptPath = m_request.ghostscriptPath;
    request.sources = m_request.sources;
    request.inspections = m_inspections;
    request.security = m_request.security;
    request.bookmarkEachFile = m_request.bookmarkEachFile;

    // The unnamed file is written through a descriptor of its own; a named one is opened by name.
    const int fd = m_output->ChildFd() >= 0 ? fcntl(m_output->ChildFd(), F_DUPFD_CLOEXEC, 3)
                                            : open(m_output->GetPath().fn_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
    {
        result.report = CouldNotCreate();
        return result;
    }
    const CopyRunOutcome outcome = RunCopyMerge(request, fd, m_cancelled, *m_copyProgress);
    const bool closed = close(fd) == 0;
    if (outcome.cancelled || m_cancelled)
    {
        result.end = MergeEnd::Cancelled;
        return result;
    }
    // The inputs were read: the destination is remembered as after a Ghostscript run.
    result.ghostscriptRan = true;
    result.details = outcome.details;
    if (!outcome.report.empty() || !closed)
    {
        result.report = outcome.report.empty() ? CouldNotCreate() : outcome.report;
        return result;
    }

    const OutputCheck check = CheckOutput(m_output->ReadablePath(), WrittenSecurity(m_request.security));
    if (check.problem != OutputProblem::None)
    {
        result.report = CouldNotCreate() + "\n\n" + OutputProblemText(check.problem);
        return result;
    }
    // Each PDF must have brought the pages the inspection counted; PostScript what its conversion gave.
    long long expected = 0;
    for (size_t i = 0; i < outcome.inputPages.size() && i < m_inspections.size(); ++i)
    {
        const bool pdf = m_inspections[i].kind == InputKind::Pdf && m_inspections[i].pages >= 0;
        expected += pdf ? m_inspections[i].pages : outcome.inputPages[i];
    }
    if (outcome.inputPages.size() != m_inspections.size() || expected != check.pages)
    {
        result.report = CouldNotCreate() + "\n\n"
                        + wxString::Format(_("The result has %d pages, but its files have %d."), check.pages,
                                           static_cast<int>(expected));
        return result;
    }
    if (!m_output->Commit())
    {
        result.report = NotRenamedReport(m_request.destination);
        return result;
    }
    result.end = MergeEnd::Completed;
    return result;
}

void MergeJob::ReportCopyProgress()
{
    if (!m_copyProgress)
        return;
    MergeProgress progress;
    progress.merging = true;
    progress.inputs = m_request.sources.size();
    const bool writing = m_copyProgress->writing;
    progress.inputsDone = writing ? progress.inputs : std::min<size_t>(m_copyProgress->input, progress.inputs);
    // Copying counts for most of the gauge by pages when every count is known, else by
    // inputs; writing the document fills the rest.
    constexpr double CopyingShare = 0.8;
    long long known = 0;
    bool allKnown = true;
    for (const auto& inspection : m_inspections)
    {
        allKnown = allKnown && inspection.kind == InputKind::Pdf && inspection.pages >= 0;
        known += std::max(0, inspection.pages);
    }
    if (writing)
        progress.fraction = CopyingShare + (1 - CopyingShare) * m_copyProgress->percent / 100.0;
    else if (allKnown && known > 0)
        progress.fraction = CopyingShare * std::min(1.0, double(m_copyProgress->pages) / double(known));
    else if (progress.inputs > 0)
        progress.fraction = CopyingShare * double(progress.inputsDone) / double(progress.inputs);
    m_listener.OnMergeProgress(progress);
}

void MergeJob::OnTimer(wxTimerEvent&)
{
    if (m_copyProgress)
        ReportCopyProgress();
    else
        ReportProgress();
}

void MergeJob::ReportProgress()
{
    if (!m_ghostscript || !m_ghostscript->IsRunning())
        return;
    MergeProgress progress;
    progress.merging = true;
    progress.inputs = m_request.sources.size();
    {
        std::lock_guard<std::mutex> lock(m_markersLock);
        progress.inputsDone = std::min(m_markers.size(), progress.inputs);
    }
    // Weighted by size: the bytes of the finished inputs and how far the current one is read.
    const long long total = std::accumulate(m_inputSizes.begin(), m_inputSizes.end(), 0LL);
    if (total > 0)
    {
        long long done = std::accumulate(m_inputSizes.begin(), m_inputSizes.begin() + progress.inputsDone, 0LL);
        if (progress.inputsDone < progress.inputs)
        {
            const double share = ReadShare(m_ghostscript->Pid(), m_inputRealPaths[progress.inputsDone],
                                           m_inputSizes[progress.inputsDone]);
            if (share > 0)
                done += (long long)(share * double(m_inputSizes[progress.inputsDone]));
        }
        progress.fraction = double(done) / double(total);
    }
    m_listener.OnMergeProgress(progress);
}

void MergeJob::OnGhostscriptEnded(const MergeResult& result)
{
    m_timer.Stop();
    CleanUp();
    Finish(result);
}

MergeResult MergeJob::Judge(const ProcessResult& run)
{
    if (run.cancelled || m_cancelled)
    {
        MergeResult result;
        result.inspections = m_inspections;
        result.end = MergeEnd::Cancelled;
        return result;
    }

    std::vector<int> markers;
    {
        std::lock_guard<std::mutex> lock(m_markersLock);
        markers = m_markers;
    }
    // Our page markers are no message of Ghostscript's.
    wxArrayString messages = OutputLines(run, IsPageMarkerLine);
    for (auto& line : messages)
        line = ForUser(line);
    MergeResult result = JudgeRun(run.started, run.exitCode, m_output->GetSize(), messages,
                                  SecretTexts(m_request.security), InputBeingRead(m_request.sources, markers));
    result.inspections = m_inspections;
    if (result.end == MergeEnd::Failed)
    {
        const wxString hint = TemplateHint(m_request.argsTemplate);
        if (!hint.empty())
            result.report << "\n\n" << hint;
        return result;
    }
    const auto fail = [&result](const wxString& report) {
        result.end = MergeEnd::Failed;
        result.report = report;
        return result;
    };

    // What pdfwrite gets wrong (page labels, document information, per-file bookmarks,
    // attachments) is written by the program into a second private file, which is then
    // the one checked and kept. At 256-bit AES that file is the first one encrypted:
    // Ghostscript's unencrypted document never gets a name.
    const SecuritySettings& security = m_request.security;
    PendingOutput finished(m_request.destination);
    if (!finished.IsCreated())
        return fail(NoOutputFileReport(wxFileName(m_request.destination).GetPath()));
    ResultRewrite rewrite;
    rewrite.inputs = ResultInputs(m_request.sources, m_inspections, markers,
                                  TemplateSelectsPages(m_request.argsTemplate));
    rewrite.entryPerFile = m_request.bookmarkEachFile;
    if (security.level == SECURITY_40BIT || security.level == SECURITY_128BIT)
        rewrite.password = EncodePassword(security.level, security.openPassword).bytes;
    if (security.level == SECURITY_AES256)
        rewrite.encrypt = [&security](QPDFWriter& writer) {
            return SetWriterEncryption(writer, security.level, security.openPassword, security.permissionsPassword,
                                       security.permissions);
        };
    switch (RewriteResult(FileBytes(m_output->ReadablePath()), FileBytes(finished.ReadablePath()), rewrite,
                          m_cancelled))
    {
    case RewriteOutcome::Done:
        break;
    case RewriteOutcome::Cancelled:
        result.end = MergeEnd::Cancelled;
        result.report.clear();
        return result;
    case RewriteOutcome::NotEncrypted:
        return fail(CouldNotCreate() + "\n\n" + _("The merged document could not be encrypted."));
    case RewriteOutcome::Failed:
        return fail(CouldNotCreate() + "\n\n" + _("The merged document could not be finished."));
    }

    // Ghostscript may end well and still write a broken or incomplete document
    // (a full disk, an input it could not read): look before it replaces anything.
    const OutputCheck check = CheckOutput(finished.ReadablePath(), security);
    if (check.problem != OutputProblem::None)
        return fail(CouldNotCreate() + "\n\n" + OutputProblemText(check.problem));
    InputAccount account;
    if (!TemplateSelectsPages(m_request.argsTemplate))
    {
        account = AccountForInputs(m_request.sources, m_inspections, markers, check.pages);
        if (!account.Complete())
            return fail(CouldNotCreate() + "\n\n" + IncompleteInputsReport(account));
        if (account.expectedPages >= 0 && account.expectedPages != check.pages)
            return fail(CouldNotCreate() + "\n\n"
                        + wxString::Format(_("The result has %d pages, but its files have %d."), check.pages,
                                           account.expectedPages));
    }

    if (!finished.Commit())
        return fail(NotRenamedReport(m_request.destination));
    // Completed, or completed with Ghostscript's reports and the warning about them; what
    // it recovered from damaged files comes first, since the user chose them.
    const wxString recovered = RecoveredInputsReport(account);
    if (!recovered.empty())
    {
        result.report = result.end == MergeEnd::CompletedWithReports ? recovered + "\n\n" + result.report : recovered;
        result.end = MergeEnd::CompletedWithReports;
    }
    return result;
}

wxString MergeJob::ForUser(const wxString& text) const
{
    // The user chose the destination; the private file's name means nothing to them.
    wxString shown = text;
    if (m_output && !m_output->GhostscriptPath().empty())
        shown.Replace(m_output->GhostscriptPath(), m_request.destination);
    return shown;
}

void MergeJob::Cancel()
{
    if (!m_running)
        return;
    m_cancelled = true;
    if (m_ghostscript && m_ghostscript->IsRunning())
        m_ghostscript->Cancel();
}

void MergeJob::CancelAndWait()
{
    if (!m_running)
        return;
    m_cancelled = true;
    if (m_inspector.joinable())
        m_inspector.join();
    m_timer.Stop();
    CleanUp();
    m_running = false;
}

void MergeJob::CleanUp()
{
    // The copier ends within a second of the cancel flag, and it writes into the output.
    if (m_copier.joinable())
        m_copier.join();
    m_copyProgress.reset();
    // Destroying the process waits for Ghostscript to be gone; the uncommitted output goes with it.
    m_ghostscript.reset();
    m_output.reset();
}

void MergeJob::Finish(MergeResult result)
{
    m_running = false;
    m_listener.OnMergeFinished(result);
}
