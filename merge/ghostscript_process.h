#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// How much of Ghostscript's output a run keeps: the last this many bytes.
inline constexpr size_t KeptGhostscriptOutputBytes = 64 * 1024;

/// Longest line, in bytes, a line observer is given.
inline constexpr size_t LineObserverLimit = 4096;

/// What became of one Ghostscript process.
struct GhostscriptResult
{
    bool started = false;      // exec succeeded
    wxString notStartedReason; // translated, never a password or the command line; empty when started
    bool cancelled = false;    // ended by Cancel()
    int exitCode = -1;         // exit status when it exited normally, else -1
    int signal = 0;            // signal that killed it, else 0
    std::string output;        // the last KeptGhostscriptOutputBytes of stdout and stderr, in arrival order
    bool outputCut = false;    // earlier output was dropped
};

/// The kept output as lines, decoded for showing: UTF-8, or Latin-1 for a line that is
/// not (file names need not be UTF-8); a line cut short at the start of a cut tail is
/// left out. Lines for which `skip` is true are left out too.
wxArrayString OutputLines(const GhostscriptResult& result,
                          const std::function<bool(const std::string&)>& skip = nullptr);

/// Removes the private folders of runs whose program no longer runs (one killed
/// while Ghostscript ran leaves its folder behind). Called once at start-up.
void SweepStalePrivateFolders();

/// One Ghostscript child process, run beside the event loop by a worker thread that
/// owns it: started with its own fork and exec, its output read as it comes, ended on
/// request, and never left behind (it dies with this program and with this object).
///
/// The child gets: its own process group; standard input from /dev/null; standard
/// output and error on pipes; no descriptor of this program but those passed to
/// InheritFd and the argument sources below; the environment without GS_OPTIONS and
/// with TMPDIR a private folder that is removed with everything in it after the run.
/// Password switches reach it through a pipe named "@/dev/fd/N", never through a file;
/// a vector too long for exec goes through an unnamed in-memory file the same way.
class GhostscriptProcess
{
public:
    GhostscriptProcess();
    /// Cancels a running child and waits until it is gone.
    ~GhostscriptProcess();
    GhostscriptProcess(const GhostscriptProcess&) = delete;
    GhostscriptProcess& operator=(const GhostscriptProcess&) = delete;

    /// Lets the child inherit `fd` (an output file, for instance) under the same
    /// number. Call before Start; `fd` must be above 2 and stays owned by the caller.
    void InheritFd(int fd);

    /// Has `observer` called, on the worker thread, with every line Ghostscript prints
    /// (without its line break; a line is cut after LineObserverLimit bytes), so that
    /// nothing it watches for is lost when the kept output is cut. Call before Start.
    void SetLineObserver(std::function<void(const std::string&)> observer);

    /// Starts Ghostscript: argv[0] is the executable, the rest the arguments as the
    /// command line split gives them ("#" switches are given with "="). Each argument
    /// is passed as the bytes of its file-name form. Ghostscript drops the bytes of an
    /// argument that are not UTF-8, so a file with such a name is opened here and given
    /// to it as "/dev/fd/N"; any other argument that is not UTF-8 is refused.
    /// Returns false, with Result().notStartedReason, when it cannot start;
    /// `onFinished` is then never called. Otherwise `onFinished` is called once, on
    /// the worker thread, after the child was reaped and every file the run made (but
    /// the output) removed. It must not destroy this object or start it again.
    bool Start(const wxArrayString& argv, std::function<void()> onFinished);

    /// Asks the child's process group to end (SIGTERM, then SIGKILL after a grace of
    /// about a second); returns at once. Nothing happens when nothing runs.
    void Cancel();

    /// True from a successful Start until the run is over (just before onFinished).
    bool IsRunning() const;
    /// The child's process id while it runs, for looking at it in /proc; 0 otherwise.
    pid_t Pid() const;
    /// Complete once onFinished ran; safe from any thread.
    GhostscriptResult Result() const;

    /// Blocks until a started run is over and onFinished has returned.
    void Wait();

private:
    struct Launch;

    void Work(std::unique_ptr<Launch> launch);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_worker;
    std::vector<int> m_inherited;
    std::function<void()> m_onFinished;
    std::function<void(const std::string&)> m_lineObserver;
    GhostscriptResult m_result;
    pid_t m_pid = 0;
    bool m_running = false;
    bool m_settled = true; // no run, or its onFinished has returned
    bool m_cancelRequested = false;
    bool m_execReported = false; // the worker knows whether exec succeeded
    int m_wakeFd = -1;           // written to wake the worker for Cancel
};
