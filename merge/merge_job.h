// The merge job: inspection, Ghostscript beside the event loop, and the check of the result.
#pragma once

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/preferences.h"
#include "document/input_inspection.h"
#include "document/reinspection.h"
#include "document/security.h"
#include "merge/merge_result.h"

struct CopyRunProgress;
class GhostscriptProcess;
struct ProcessResult;
class PendingOutput;

/// Everything one merge needs, copied when it starts so the window may change later.
struct MergeRequest
{
    MergeRequest() = default;
    MergeRequest(const MergeRequest&) = default;
    MergeRequest& operator=(const MergeRequest&) = default;
    /// wxArrayString only copies: moving swaps the sources instead, so that handing the
    /// job a list of thousands of paths copies none of them on the event loop.
    MergeRequest(MergeRequest&& other);
    MergeRequest& operator=(MergeRequest&& other);

    wxString ghostscriptPath;
    wxString argsTemplate;
    SecuritySettings security;
    wxArrayString sources;
    /// The resolved destination: the one file that is written.
    wxString destination;
    /// Give each source a bookmark of its own in the result.
    bool bookmarkEachFile = false;
    MergeMethod method = MergeMethod::Ghostscript;
    /// Ask before a rewrite that would lose parts of the inputs (form fields, scripts...).
    bool warnLossyRewrite = true;
    /// What an earlier inspection found for each source, in the same order (may be
    /// shorter); a source whose file has not changed since is not read again.
    std::vector<InputInspection> known;
};

/// How far a merge has come.
struct MergeProgress
{
    /// False while the inputs are inspected, true once Ghostscript runs or pages are copied.
    bool merging = false;
    /// Share of the work done, 0 to 1; negative when it cannot be told.
    double fraction = -1;
    /// Inputs finished so far, of `inputs`.
    size_t inputsDone = 0;
    size_t inputs = 0;
};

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

/// One merge, run beside the event loop: a worker thread inspects the inputs, then
/// builds the command and starts Ghostscript as a child process (or, with the copy
/// method, copies the pages itself), and the result is checked before it replaces the
/// destination. The event loop's share does not grow with the number of inputs.
/// Progress and the end reach the listener through the event loop.
class MergeJob : public wxEvtHandler
{
public:
    /// `inspect` reads an input that has changed since it was inspected (or never was).
    explicit MergeJob(MergeListener& listener, InputInspector inspect = InspectFully);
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
    /// The worker's part: the inspection, then Launch, unless the window must first be
    /// asked about what a rewrite would lose.
    void Prepare();
    /// On the event loop: asks, then launches on a worker again or ends the run.
    void AskAboutLosses(const wxString& report);
    /// The worker's part after the inspection: the private output file, then the command
    /// and the start of Ghostscript, or the copy.
    void Launch();
    /// A result that carries what the inspection found.
    MergeResult Inspected() const;
    /// Ends the run from the worker, through the event loop.
    void FinishLater(MergeResult result);
    void OnGhostscriptStarted();
    /// Runs on the worker for the copy method: copies, checks and commits.
    MergeResult RunCopy();
    void ReportCopyProgress();
    void OnGhostscriptEnded(const MergeResult& result);
    void OnTimer(wxTimerEvent& event);
    void ReportProgress();
    void Finish(const MergeResult& result);
    void CleanUp();
    /// Runs on Ghostscript's worker thread once it has ended.
    MergeResult Judge(const ProcessResult& run);
    /// Puts `output` in the destination's place unless the run is cancelled first: a
    /// Cancel either comes before the rename and wins, or after it and changes nothing.
    MergeEnd Commit(PendingOutput& output);
    wxString ForUser(const wxString& text) const;

    MergeListener& m_listener;
    InputInspector m_inspect;
    MergeRequest m_request;
    bool m_running = false;
    /// Tells a late message of an earlier run from one of the current run.
    unsigned m_run = 0;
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
