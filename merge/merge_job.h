// The merge job: a run's steps beside the event loop, and the commit of its result.
#pragma once

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "document/input_inspection.h"
#include "document/reinspection.h"
#include "merge/chosen_inputs.h"
#include "merge/inspection_pool.h"
#include "merge/merge_request.h"
#include "merge/merge_result.h"
#include "merge/progress_estimate.h"

struct CopyRunProgress;
class GhostscriptProcess;
class PendingOutput;
class PrivateFolder;

/// What to do when Ghostscript's rewrite would lose parts of the inputs.
enum class LossyRewriteAnswer
{
    /// Merge by copying the pages unchanged instead.
    CopyPages,
    RewriteAnyway,
    Cancel
};

/// Receives a merge's news on the event loop's thread.
class MergeListener
{
public:
    virtual ~MergeListener() = default;
    virtual void OnMergeProgress(const MergeProgress& progress) = 0;
    virtual void OnMergeFinished(const MergeResult& result) = 0;
    /// The destination has been replaced: from here on the run ends completed, and
    /// Cancel does nothing.
    virtual void OnMergeReplaced() {}
    /// Asked once the inputs are inspected and before Ghostscript starts, when its rewrite
    /// would lose parts of some of them: `report` names each such file and what it would
    /// lose; `canCopy` tells whether copying the pages could take the list instead.
    virtual LossyRewriteAnswer OnLossyRewrite(const wxString& report, bool canCopy)
    {
        return LossyRewriteAnswer::RewriteAnyway;
    }
};

/// One merge, run beside the event loop, as a small state machine: a worker thread
/// inspects the inputs; the window may be asked about what a rewrite would lose; a
/// worker then starts Ghostscript as a child process, whose reader thread finishes its
/// document once it has ended (FinishGhostscriptRun), or copies the pages itself
/// (RunCopy); the finished document replaces the destination through Commit; the end
/// reaches the listener through the event loop. What each step decides is judged by
/// plain functions; the event loop's share does not grow with the number of inputs.
class MergeJob : public wxEvtHandler
{
public:
    /// `pool` reads an input that has changed since it was inspected (or never was),
    /// sharing a read the list started.
    explicit MergeJob(MergeListener& listener,
                      std::shared_ptr<InspectionPool> pool = std::make_shared<InspectionPool>());
    /// Ends a run still going, without telling the listener.
    ~MergeJob() override;
    MergeJob(const MergeJob&) = delete;
    MergeJob& operator=(const MergeJob&) = delete;

    /// Starts a run; false when one is already running.
    bool Start(MergeRequest request);
    /// Ends the run; the listener hears MergeEnd::Cancelled once everything is cleaned up.
    /// Once the destination is replaced it is too late: the run ends completed.
    void Cancel();
    /// Ends the run and returns only when Ghostscript is gone and no private file is left.
    void CancelAndWait();
    bool IsRunning() const { return m_running; }
    /// Called on the worker just before the destination would be replaced (with false)
    /// and just after it was (with true), so that a test can hold a run at either moment.
    void SetCommitObserver(std::function<void(bool replaced)> observer) { m_commitObserver = std::move(observer); }

private:
    /// Runs `step` on the event loop, unless the run that asked for it has ended meanwhile.
    void OnLoop(std::function<void()> step);
    /// The worker's first step: the inspection, then Launch, unless the window must
    /// first be asked about what a rewrite would lose.
    void Prepare();
    /// On the event loop: asks, then launches on a worker again or ends the run.
    void AskAboutLosses(const wxString& report);
    /// The worker's step after the inspection: the private output file, then the copy or
    /// the start of Ghostscript.
    void Launch();
    void StartGhostscript();
    /// The page counts Ghostscript's markers have reported so far.
    std::vector<int> Markers();
    void OnTimer(wxTimerEvent& event);
    void ReportProgress();
    /// Puts `output` in the destination's place unless the run is cancelled first: a
    /// Cancel either comes before the rename and wins, or after it and changes nothing.
    MergeEnd Commit(PendingOutput& output);
    /// Ends the run with `result` from any thread, through the event loop.
    void FinishLater(MergeResult result);
    /// On the event loop: cleans up and tells the listener, with what the inspection found.
    void Finish(MergeResult result);
    void CleanUp();

    MergeListener& m_listener;
    std::shared_ptr<InspectionPool> m_pool;
    MergeRequest m_request;
    bool m_running = false;
    /// Tells a late message of an earlier run from one of the current run.
    std::atomic<unsigned> m_run{0};
    std::atomic<bool> m_cancelled{false};
    /// Cancel and the rename take turns under this lock; m_replaced tells which came first.
    std::mutex m_commitLock;
    bool m_replaced = false;
    std::function<void(bool replaced)> m_commitObserver;
    std::thread m_worker;
    std::unique_ptr<CopyRunProgress> m_copyProgress;
    std::vector<InputInspection> m_inspections;
    /// The inputs whose inspection differs from the known one.
    std::vector<size_t> m_reinspected;
    std::unique_ptr<PendingOutput> m_output;
    /// Set by the worker, cancelled from the event loop: guarded by m_processLock.
    std::unique_ptr<GhostscriptProcess> m_ghostscript;
    /// What Ghostscript reads for each source, and the private folder of the chosen pages.
    ChosenInputs m_chosen;
    std::unique_ptr<PrivateFolder> m_chosenFolder;
    std::mutex m_processLock;
    wxTimer m_timer;
    /// Bytes of the inputs before each input, and of all of them at the end.
    std::vector<long long> m_bytesBefore;
    /// The input being read at the last look, with its links resolved.
    size_t m_currentInput = SIZE_MAX;
    std::string m_currentRealPath;

    // Filled by Ghostscript's reader thread.
    std::mutex m_markersLock;
    std::vector<int> m_markers;
};
