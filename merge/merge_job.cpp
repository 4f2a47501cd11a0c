// The merge job: a run's steps beside the event loop, and the commit of its result.
#include "merge/merge_job.h"

#include <wx/filename.h>

#include <climits>
#include <cstdlib>

#include "core/posix_io.h"
#include "merge/chosen_inputs.h"
#include "merge/command_line.h"
#include "merge/copy_run.h"
#include "merge/ghostscript_process.h"
#include "merge/ghostscript_result.h"
#include "merge/ghostscript_switches.h"
#include "merge/page_markers.h"
#include "merge/pending_output.h"
#include "merge/read_position.h"
#include "merge/result_judgement.h"
#include "merge/run_outcome.h"
#include "process/private_folder.h"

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
} // namespace

MergeJob::MergeJob(MergeListener& listener, std::shared_ptr<InspectionPool> pool)
    : m_listener(listener), m_pool(std::move(pool)), m_timer(this)
{
    Bind(wxEVT_TIMER, &MergeJob::OnTimer, this);
}

MergeJob::~MergeJob()
{
    m_cancelled = true;
    m_pool->WakeWaiters();
    if (m_worker.joinable())
        m_worker.join();
    m_timer.Stop();
    // The process first: its end callback must not reach a half-destroyed job.
    m_ghostscript.reset();
    m_output.reset();
    m_chosenFolder.reset();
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
    m_chosen = ChosenInputs();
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

void MergeJob::OnLoop(std::function<void()> step)
{
    CallAfter([this, run = m_run.load(), step = std::move(step)] {
        if (run == m_run && m_running)
            step();
    });
}

void MergeJob::Prepare()
{
    // A file still being read holds the run here, told, and a Cancel ends the wait at once.
    SourceInspections read =
        InspectSources(m_request.sources, m_request.known, *m_pool, m_cancelled, [this](const InspectionWait& wait) {
            MergeProgress progress;
            progress.inputs = m_request.sources.size();
            progress.checking = wait;
            OnLoop([this, progress] { m_listener.OnMergeProgress(progress); });
        });
    m_inspections = std::move(read.inspections);
    m_reinspected = std::move(read.reinspected);
    if (m_cancelled)
        return FinishLater(CancelledRun());
    MergeResult inspected = JudgeInspections(m_request.sources, m_inspections, m_request.method, m_request.choices);
    if (!inspected.Completes())
        return FinishLater(std::move(inspected));

    if (m_request.method == MergeMethod::Ghostscript && m_request.warnLossyRewrite)
    {
        const wxString report = LossyRewriteReport(m_request.sources, m_inspections);
        // The question is the window's: the rest of the run waits for its answer.
        if (!report.empty())
            return OnLoop([this, report] { AskAboutLosses(report); });
    }
    Launch();
}

void MergeJob::AskAboutLosses(const wxString& report)
{
    if (m_worker.joinable())
        m_worker.join();
    const unsigned run = m_run;
    const LossyRewriteAnswer answer = m_listener.OnLossyRewrite(report, CanCopy(m_inspections));
    // The question ran the event loop: the run may have been ended meanwhile.
    if (run != m_run || !m_running)
        return;
    if (answer == LossyRewriteAnswer::Cancel || m_cancelled)
        return Finish(CancelledRun());
    if (answer == LossyRewriteAnswer::CopyPages)
        m_request.method = MergeMethod::Copy;
    m_worker = std::thread([this] { Launch(); });
}

void MergeJob::Launch()
{
    // Ghostscript's document waits for its encryption where no one can see it; a copy is
    // written encrypted from the start.
    const bool encryptAfter = m_request.security.level == SecurityLevel::Aes256
                              && m_request.method != MergeMethod::Copy;
    // What a killed run left beside this destination goes first.
    SweepStaleHiddenFiles(FileNameBytes(wxFileName(m_request.destination).GetPathWithSep()));
    m_output = std::make_unique<PendingOutput>(m_request.destination,
                                               encryptAfter ? PendingFileKind::Scratch : PendingFileKind::Unnamed);
    if (!m_output->IsCreated())
        return FinishLater(
            FailedRun(NoOutputFileReport(wxFileName(m_request.destination).GetPath(), m_output->Error())));
    if (m_request.method != MergeMethod::Copy)
        return StartGhostscript();

    // This worker copies the pages itself; the event loop only shows how far it is.
    m_copyProgress = std::make_unique<CopyRunProgress>();
    OnLoop([this] {
        m_timer.Start(ProgressIntervalMs);
        ReportProgress();
    });
    FinishLater(RunCopy(m_request, m_inspections, *m_output, m_cancelled, *m_copyProgress,
                        [this](PendingOutput& output) { return Commit(output); }));
}

void MergeJob::StartGhostscript()
{
    // The inspection saw each file's size; progress weighs the inputs by it.
    m_bytesBefore = BytesBefore(m_inspections);
    m_chosen = ChosenInputs{m_request.sources, m_inspections, false};
    if (NeedsChosenInputs(m_request, m_inspections))
    {
        m_chosenFolder = std::make_unique<PrivateFolder>();
        if (!m_chosenFolder->IsCreated())
            return FinishLater(FailedRun(CouldNotCreate()));
        MergeResult chosen =
            ChooseGhostscriptInputs(m_request, m_inspections, m_chosenFolder->Path(), m_cancelled, &m_chosen);
        if (!chosen.Completes())
            return FinishLater(std::move(chosen));
    }
    wxArrayString inputs =
        RunInputArguments(m_chosen.paths, m_chosen.inspections, !TemplateSelectsPages(m_request.argsTemplate));
    if (m_chosen.turned)
        KeepChosenTurns(inputs);
    const GhostscriptCommand command = BuildCommand(m_request.ghostscriptPath, m_request.argsTemplate,
                                                    m_request.security, m_output->GhostscriptPath(), inputs);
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
            return FinishLater(CancelledRun());
        m_ghostscript = std::move(ghostscript);
    }
    const bool started = process->Start(command, [this, process] {
        // Runs on Ghostscript's reader thread once it has ended. The process is named
        // directly: while it is destroyed, its owner already holds none.
        FinishLater(FinishGhostscriptRun(
            m_request, m_chosen.inspections, process->Result(), Markers(), *m_output, m_cancelled,
            [this](PendingOutput& output) { return Commit(output); }, m_chosen.paths));
    });
    if (!started)
    {
        wxArrayString reason;
        if (!process->Result().notStartedReason.empty())
            reason.Add(process->Result().notStartedReason);
        return FinishLater(FailedRun(JudgeRun(false, -1, -1, reason, SecretTexts(m_request.security)).report));
    }
    {
        // A Cancel that came while Ghostscript was starting found nothing running to end.
        std::lock_guard<std::mutex> lock(m_processLock);
        if (m_cancelled)
            process->Cancel();
    }
    OnLoop([this] {
        if (m_worker.joinable())
            m_worker.join();
        m_timer.Start(ProgressIntervalMs);
        ReportProgress();
    });
}

std::vector<int> MergeJob::Markers()
{
    std::lock_guard<std::mutex> lock(m_markersLock);
    return m_markers;
}

void MergeJob::OnTimer(wxTimerEvent&)
{
    ReportProgress();
}

void MergeJob::ReportProgress()
{
    const size_t inputs = m_request.sources.size();
    if (m_copyProgress)
    {
        m_listener.OnMergeProgress(CopyProgress(m_inspections, m_copyProgress->input, m_copyProgress->pages,
                                                m_copyProgress->writing, m_copyProgress->percent));
        return;
    }
    if (!m_ghostscript || !m_ghostscript->IsRunning())
        return;
    const size_t finished = Markers().size();
    // How far the input being read is, from where Ghostscript's descriptor on it stands.
    double share = -1;
    if (finished < inputs && !m_bytesBefore.empty() && m_bytesBefore.back() > 0)
    {
        if (finished != m_currentInput)
        {
            m_currentInput = finished;
            m_currentRealPath =
                RealPath(finished < m_chosen.paths.size() ? m_chosen.paths[finished] : m_request.sources[finished]);
        }
        share =
            ReadShare(m_ghostscript->Pid(), m_currentRealPath, m_bytesBefore[finished + 1] - m_bytesBefore[finished]);
    }
    m_listener.OnMergeProgress(GhostscriptProgress(m_bytesBefore, inputs, finished, share));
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
    OnLoop([this] { m_listener.OnMergeReplaced(); });
    if (m_commitObserver)
        m_commitObserver(true);
    return MergeEnd::Completed;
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
    m_pool->WakeWaiters();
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
    m_pool->WakeWaiters();
    m_timer.Stop();
    CleanUp();
    m_running = false;
}

void MergeJob::FinishLater(MergeResult result)
{
    OnLoop([this, result = std::move(result)] { Finish(result); });
}

void MergeJob::Finish(MergeResult result)
{
    m_timer.Stop();
    CleanUp();
    result.inspections = m_inspections;
    result.reinspected = m_reinspected;
    m_running = false;
    m_listener.OnMergeFinished(result);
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
