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

#include "document/encryption.h"
#include "document/output_check.h"
#include "document/passwords.h"
#include "document/result_rewrite.h"
#include "document/rewrite_losses.h"
#include "merge/command_line.h"
#include "merge/copy_run.h"
#include "merge/ghostscript_output.h"
#include "merge/ghostscript_process.h"
#include "merge/ghostscript_switches.h"
#include "merge/input_accounting.h"
#include "merge/page_markers.h"
#include "merge/pending_output.h"
#include "merge/read_position.h"
#include "merge/result_inputs.h"
#include "merge/run_outcome.h"
#include "core/posix_io.h"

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

wxString CouldNotCreate()
{
    return _("The merged document could not be created.");
}

/// A PDF that libqpdf cannot open is left for Ghostscript to repair in a rewrite; copying
/// reads every page with libqpdf and cannot take it.
bool CannotBeCopied(const InputInspection& inspection)
{
    return inspection.damaged;
}

} // namespace

MergeRequest::MergeRequest(MergeRequest&& other)
{
    *this = std::move(other);
}

MergeRequest& MergeRequest::operator=(MergeRequest&& other)
{
    ghostscriptPath = std::move(other.ghostscriptPath);
    argsTemplate = std::move(other.argsTemplate);
    security = std::move(other.security);
    sources.swap(other.sources);
    other.sources.clear();
    destination = std::move(other.destination);
    bookmarkEachFile = other.bookmarkEachFile;
    method = other.method;
    warnLossyRewrite = other.warnLossyRewrite;
    known = std::move(other.known);
    return *this;
}

MergeJob::MergeJob(MergeListener& listener, InputInspector inspect)
    : m_listener(listener), m_inspect(std::move(inspect)), m_timer(this)
{
    Bind(wxEVT_TIMER, &MergeJob::OnTimer, this);
}

MergeJob::~MergeJob()
{
    m_cancelled = true;
    if (m_worker.joinable())
        m_worker.join();
    m_timer.Stop();
    // The process first: its end callback must not reach a half-destroyed job.
    m_ghostscript.reset();
    m_output.reset();
}

bool MergeJob::Start(MergeRequest request)
{
    if (m_running)
        return false;
    m_running = true;
    ++m_run;
    {
        std::lock_guard<std::mutex> lock(m_commitLock);
        m_cancelled = false;
        m_replaced = false;
    }
    if (m_worker.joinable())
        m_worker.join();
    m_request = std::move(request);
    m_inspections.clear();
    m_reinspected.clear();
    m_bytesBefore.clear();
    m_currentInput = SIZE_MAX;
    {
        std::lock_guard<std::mutex> lock(m_markersLock);
        m_markers.clear();
    }

    MergeProgress progress;
    progress.inputs = m_request.sources.size();
    m_listener.OnMergeProgress(progress);
    m_worker = std::thread([this] { Prepare(); });
    return true;
}

void MergeJob::Prepare()
{
    const size_t count = m_request.sources.size();
    m_inspections.reserve(count);
    for (size_t i = 0; i < count && !m_cancelled; ++i)
    {
        const wxString& source = m_request.sources[i];
        bool again = i >= m_request.known.size();
        const InputInspector inspectAgain = [this, &again](const wxString& path) {
            again = true;
            return m_inspect(path);
        };
        m_inspections.push_back(again ? m_inspect(source) : InspectIfChanged(source, m_request.known[i], inspectAgain));
        if (again)
            m_reinspected.push_back(i);
    }
    MergeResult result = Inspected();
    if (m_cancelled)
    {
        result.end = MergeEnd::Cancelled;
        return FinishLater(result);
    }
    // A copy would stop at such a file halfway; it is named with the others instead.
    if (m_request.method == MergeMethod::Copy
        && std::any_of(m_inspections.begin(), m_inspections.end(), CannotBeCopied))
    {
        std::vector<InputInspection> forCopying = m_inspections;
        for (auto& inspection : forCopying)
            if (CannotBeCopied(inspection) && inspection.problem == InputProblem::None)
                inspection.problem = InputProblem::Damaged;
        result.report = InputProblemsReport(m_request.sources, forCopying);
    }
    else
        result.report = InputProblemsReport(m_request.sources, m_inspections);
    if (!result.report.empty())
        return FinishLater(result);

    if (m_request.method == MergeMethod::Ghostscript && m_request.warnLossyRewrite)
    {
        std::vector<RewriteLosses> losses;
        for (const auto& inspection : m_inspections)
            losses.push_back(inspection.losses);
        wxString report = RewriteLossesReport(m_request.sources, losses);
        if (!report.empty())
        {
            // The question is the window's: the rest of the run waits for its answer.
            CallAfter([this, run = m_run, report = std::move(report)] {
                if (run == m_run && m_running)
                    AskAboutLosses(report);
            });
            return;
        }
    }
    Launch();
}

void MergeJob::AskAboutLosses(const wxString& report)
{
    if (m_worker.joinable())
        m_worker.join();
    const unsigned run = m_run;
    const bool canCopy = std::none_of(m_inspections.begin(), m_inspections.end(), CannotBeCopied);
    const LossyRewriteAnswer answer = m_listener.OnLossyRewrite(report, canCopy);
    // The question ran the event loop: the run may have been ended meanwhile.
    if (run != m_run || !m_running)
        return;
    if (answer == LossyRewriteAnswer::Cancel || m_cancelled)
    {
        MergeResult result = Inspected();
        result.end = MergeEnd::Cancelled;
        Finish(result);
        return;
    }
    if (answer == LossyRewriteAnswer::CopyPages)
        m_request.method = MergeMethod::Copy;
    m_worker = std::thread([this] { Launch(); });
}

void MergeJob::Launch()
{
    const size_t count = m_request.sources.size();
    MergeResult result = Inspected();
    // Ghostscript's document waits for its encryption where no one can see it; a copy is
    // written encrypted from the start.
    const bool encryptAfter = m_request.security.level == SecurityLevel::Aes256
                              && m_request.method != MergeMethod::Copy;
    // What a killed run left beside this destination goes first.
    SweepStaleHiddenFiles(FileNameBytes(wxFileName(m_request.destination).GetPathWithSep()));
    m_output = std::make_unique<PendingOutput>(m_request.destination,
                                               encryptAfter ? PendingFileKind::Scratch : PendingFileKind::Unnamed);
    if (!m_output->IsCreated())
    {
        result.report = NoOutputFileReport(wxFileName(m_request.destination).GetPath(), m_output->Error());
        return FinishLater(result);
    }

    if (m_request.method == MergeMethod::Copy)
    {
        // This worker copies the pages itself; the event loop only shows how far it is.
        m_copyProgress = std::make_unique<CopyRunProgress>();
        CallAfter([this, run = m_run] {
            if (run != m_run || !m_running)
                return;
            m_timer.Start(ProgressIntervalMs);
            ReportCopyProgress();
        });
        MergeResult copied = RunCopy();
        CallAfter([this, run = m_run, copied = std::move(copied)] {
            if (run == m_run && m_running)
                OnGhostscriptEnded(copied);
        });
        return;
    }

    // The inspection saw each file's size; progress weighs the inputs by it.
    m_bytesBefore.reserve(count + 1);
    long long total = 0;
    for (const InputInspection& inspection : m_inspections)
    {
        m_bytesBefore.push_back(total);
        total += std::max<long long>(inspection.stamp.size, 0);
    }
    m_bytesBefore.push_back(total);

    const GhostscriptCommand command = BuildCommand(m_request.ghostscriptPath, m_request.argsTemplate,
                                                    m_request.security, m_output->GhostscriptPath(),
                                                    RunInputArguments(m_request.sources, m_inspections,
                                                                      !TemplateSelectsPages(m_request.argsTemplate)));
    auto ghostscript = std::make_unique<GhostscriptProcess>();
    GhostscriptProcess* process = ghostscript.get();
    if (m_output->ChildFd() >= 0)
        process->InheritFd(m_output->ChildFd());
    process->SetLineObserver([this](const std::string& line) {
        if (!IsPageMarkerLine(line))
            return;
        const std::vector<int> count = ReadPageMarkers(line);
        std::lock_guard<std::mutex> lock(m_markersLock);
        m_markers.insert(m_markers.end(), count.begin(), count.end());
    });
    {
        std::lock_guard<std::mutex> lock(m_processLock);
        if (m_cancelled)
        {
            result.end = MergeEnd::Cancelled;
            return FinishLater(result);
        }
        m_ghostscript = std::move(ghostscript);
    }
    const bool started = process->Start(command, [this, run = m_run, process] {
        // Checking a large result takes a while: it is done here, beside the event loop.
        // The process is named directly: while it is destroyed, its owner already holds none.
        MergeResult result = Judge(process->Result());
        CallAfter([this, run, result = std::move(result)] {
            if (run == m_run && m_running)
                OnGhostscriptEnded(result);
        });
    });
    if (!started)
    {
        const ProcessResult run = process->Result();
        wxArrayString reason;
        if (!run.notStartedReason.empty())
            reason.Add(run.notStartedReason);
        result.report = JudgeRun(false, -1, -1, reason, SecretTexts(m_request.security)).report;
        return FinishLater(result);
    }
    {
        // A Cancel that came while Ghostscript was starting found nothing running to end.
        std::lock_guard<std::mutex> lock(m_processLock);
        if (m_cancelled)
            process->Cancel();
    }
    CallAfter([this, run = m_run] {
        if (run == m_run && m_running)
            OnGhostscriptStarted();
    });
}

MergeResult MergeJob::Inspected() const
{
    MergeResult result;
    result.inspections = m_inspections;
    result.reinspected = m_reinspected;
    return result;
}

void MergeJob::FinishLater(MergeResult result)
{
    CallAfter([this, run = m_run, result = std::move(result)] {
        if (run != m_run || !m_running)
            return;
        CleanUp();
        Finish(result);
    });
}

void MergeJob::OnGhostscriptStarted()
{
    if (m_worker.joinable())
        m_worker.join();
    m_timer.Start(ProgressIntervalMs);
    ReportProgress();
}

MergeResult MergeJob::RunCopy()
{
    MergeResult result = Inspected();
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
    result.end = Commit(*m_output);
    if (result.end == MergeEnd::Failed)
        result.report = NotRenamedReport(m_request.destination);
    if (result.end == MergeEnd::Completed)
        result.pages = check.pages;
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
    const long long total = m_bytesBefore.empty() ? 0 : m_bytesBefore.back();
    if (total > 0)
    {
        const size_t current = progress.inputsDone;
        long long done = m_bytesBefore[current];
        if (current < progress.inputs)
        {
            if (current != m_currentInput)
            {
                m_currentInput = current;
                m_currentRealPath = RealPath(m_request.sources[current]);
            }
            const long long size = m_bytesBefore[current + 1] - m_bytesBefore[current];
            const double share = ReadShare(m_ghostscript->Pid(), m_currentRealPath, size);
            if (share > 0)
                done += (long long)(share * double(size));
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
        MergeResult result = Inspected();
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
    result.reinspected = m_reinspected;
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
        return fail(NoOutputFileReport(wxFileName(m_request.destination).GetPath(), finished.Error()));
    ResultRewrite rewrite;
    rewrite.inputs =
        ResultInputs(m_request.sources, m_inspections, markers, TemplateSelectsPages(m_request.argsTemplate));
    rewrite.entryPerFile = m_request.bookmarkEachFile;
    if (IsGhostscriptLevel(security.level))
        rewrite.password = EncodePassword(security.level, security.openPassword).bytes;
    if (security.level == SecurityLevel::Aes256)
        rewrite.encrypt = [&security](QPDFWriter& writer) { return SetWriterEncryption(writer, security); };
    switch (RewriteResult(FileNameBytes(m_output->ReadablePath()), FileNameBytes(finished.ReadablePath()), rewrite,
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

    switch (Commit(finished))
    {
    case MergeEnd::Cancelled:
        result.end = MergeEnd::Cancelled;
        result.report.clear();
        return result;
    case MergeEnd::Failed:
        return fail(NotRenamedReport(m_request.destination));
    default:
        break;
    }
    result.pages = check.pages;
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

MergeEnd MergeJob::Commit(PendingOutput& output)
{
    // Flushing a large document to a slow disk takes a while; a Cancel meanwhile still wins.
    const bool prepared = output.Prepare();
    if (m_commitObserver)
        m_commitObserver(false);
    {
        std::lock_guard<std::mutex> lock(m_commitLock);
        if (m_cancelled)
            return MergeEnd::Cancelled;
        if (!prepared || !output.Replace())
            return MergeEnd::Failed;
        m_replaced = true;
    }
    CallAfter([this, run = m_run] {
        if (run == m_run && m_running)
            m_listener.OnMergeReplaced();
    });
    if (m_commitObserver)
        m_commitObserver(true);
    return MergeEnd::Completed;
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
    {
        std::lock_guard<std::mutex> lock(m_commitLock);
        if (m_replaced)
            return;
        m_cancelled = true;
    }
    std::lock_guard<std::mutex> lock(m_processLock);
    if (m_ghostscript && m_ghostscript->IsRunning())
        m_ghostscript->Cancel();
}

void MergeJob::CancelAndWait()
{
    if (!m_running)
        return;
    {
        std::lock_guard<std::mutex> lock(m_commitLock);
        m_cancelled = true;
    }
    m_timer.Stop();
    CleanUp();
    m_running = false;
}

void MergeJob::CleanUp()
{
    // The worker ends soon after the cancel flag (a copy within a second), and it may be
    // writing into the output or starting Ghostscript.
    if (m_worker.joinable())
        m_worker.join();
    m_copyProgress.reset();
    // Destroying the process waits for Ghostscript to be gone; the uncommitted output goes with it.
    m_ghostscript.reset();
    m_output.reset();
}

void MergeJob::Finish(const MergeResult& result)
{
    m_running = false;
    m_listener.OnMergeFinished(result);
}
