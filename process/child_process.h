// One child process run beside the event loop: started, watched, ended and reaped.
#pragma once

#include <wx/string.h>

#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "process/private_folder.h"

/// How much of a child's output a run keeps: the last this many bytes.
inline constexpr size_t KeptOutputBytes = 64 * 1024;

/// Longest line, in bytes, a line observer is given.
inline constexpr size_t LineObserverLimit = 4096;

/// What became of one child process.
struct ProcessResult
{
    bool started = false;      // exec succeeded
    wxString notStartedReason; // translated, never a secret; empty when started
    int startError = 0;        // the system's error that kept it from starting, else 0
    bool cancelled = false;    // ended by Cancel()
    int exitCode = -1;         // exit status when it exited normally, else -1
    int signal = 0;            // signal that killed it, else 0
    std::string output;        // the last KeptOutputBytes of stdout and stderr, in arrival order
    bool outputCut = false;    // earlier output was dropped
};

/// Everything a child starts with, made before the vfork: after it only
/// async-signal-safe calls are allowed, so nothing may be prepared there.
struct ChildLaunch
{
    ChildLaunch() = default;
    ChildLaunch(ChildLaunch&& other) noexcept;
    ChildLaunch& operator=(ChildLaunch&& other) noexcept;
    /// Closes the owned descriptors, then removes the folder.
    ~ChildLaunch();

    /// args[0] is the program, looked up on the search path when it holds no slash.
    std::vector<std::string> args;
    std::vector<std::string> env;
    /// Descriptors above 2 that the child keeps under the same numbers.
    std::vector<int> inherited;
    /// Descriptors this object closes once the child is gone.
    std::vector<int> owned;
    /// Removed with everything in it once the child is gone.
    std::unique_ptr<PrivateFolder> folder;
};

/// One child process, run beside the event loop by a worker thread that owns it:
/// started with its own vfork and exec, its output read as it comes, ended on request,
/// and never left behind (it dies with this program and with this object).
///
/// The child gets: its own process group; standard input from /dev/null; standard
/// output and error on pipes; no descriptor of this program but the launch's inherited ones.
class ChildProcess
{
public:
    ChildProcess();
    /// Cancels a running child and waits until it is gone.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Has `observer` called, on the worker thread, with every line the child prints
    /// (without its line break; a line is cut after LineObserverLimit bytes), so that
    /// nothing it watches for is lost when the kept output is cut. Call before Start.
    void SetLineObserver(std::function<void(const std::string&)> observer);

    /// Starts the child; false when it is running already or cannot start (vfork or exec
    /// failed: Result().started is false). Otherwise `onFinished` is called once, on the
    /// worker thread, after the child was reaped and the launch's owned descriptors and
    /// folder are gone. It must not destroy this object or start it again.
    bool Start(ChildLaunch launch, std::function<void()> onFinished);

    /// Asks the child's process group to end (SIGTERM, then SIGKILL after a grace of
    /// about a second); returns at once. Nothing happens when nothing runs.
    void Cancel();

    /// True from a successful Start until the run is over (just before onFinished).
    bool IsRunning() const;
    /// The child's process id while it runs, for looking at it in /proc; 0 otherwise.
    pid_t Pid() const;
    /// Complete once onFinished ran; safe from any thread.
    ProcessResult Result() const;

    /// Blocks until a started run is over and onFinished has returned.
    void Wait();

    /// Off: the child's end is found by polling, as on kernels without pidfd_open, so
    /// that tests reach that path on any kernel. Call before Start.
    void SetPidFdUse(bool use) { m_usePidFd = use; }

private:
    struct Prepared;

    /// The worker thread: spawns the child, watches it to its end, then reports.
    void Work(std::unique_ptr<Prepared> prepared);
    /// Starts the child with vfork and exec, in its own process group, bound to the
    /// calling thread. Returns its pid, or -1 with `execError` set when it could not
    /// start (a child whose exec failed is reaped here).
    static pid_t Spawn(Prepared& prepared, int& execError);
    /// Reads the child's output, ends it on Cancel and reaps it; what became of it.
    ProcessResult Watch(pid_t pid, Prepared& prepared);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_worker;
    std::function<void()> m_onFinished;
    std::function<void(const std::string&)> m_lineObserver;
    ProcessResult m_result;
    pid_t m_pid = 0;
    bool m_running = false;
    bool m_settled = true; // no run, or its onFinished has returned
    bool m_cancelRequested = false;
    bool m_execReported = false; // the worker knows whether exec succeeded
    int m_wakeFd = -1;           // written to wake the worker for Cancel
    bool m_usePidFd = true;
};
