// Ghostscript's argument transport: how one argument vector reaches a Ghostscript child unchanged.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "process/child_process.h"

/// What one Ghostscript run is started with: the argument vector, and the password
/// switches beside it, which never become arguments.
struct GhostscriptCommand
{
    /// argv[0] is the executable, the rest the arguments ("#" switches are given with
    /// "="); nothing secret.
    wxArrayString argv;
    /// Switches that carry passwords. Ghostscript reads them from a pipe named by the
    /// argument "@/dev/fd/N", which stands before argv[passwordsAt] (at the end when
    /// that is argv's size).
    wxArrayString passwordSwitches{};
    size_t passwordsAt = 0;
};

/// One Ghostscript child process (see ChildProcess), started from a GhostscriptCommand.
///
/// Besides what every child gets, Ghostscript gets the environment without GS_OPTIONS
/// and with TMPDIR a private folder that is removed with everything in it after the run.
/// The password switches reach it through a pipe, never through a file; a vector too
/// long for exec goes through an unnamed in-memory file read as "@/dev/fd/N".
class GhostscriptProcess
{
public:
    GhostscriptProcess() = default;
    GhostscriptProcess(const GhostscriptProcess&) = delete;
    GhostscriptProcess& operator=(const GhostscriptProcess&) = delete;

    /// Lets the child inherit `fd` (an output file, for instance) under the same
    /// number. Call before Start; `fd` must be above 2 and stays owned by the caller.
    void InheritFd(int fd);

    /// See ChildProcess::SetLineObserver. Call before Start.
    void SetLineObserver(std::function<void(const std::string&)> observer);

    /// Starts Ghostscript. Each argument is passed as the bytes of its file-name form.
    /// Ghostscript drops the bytes of an argument that are not UTF-8, so a file with such
    /// a name is opened here and given to it as "/dev/fd/N"; any other argument that is
    /// not UTF-8 is refused, as is a password switch Ghostscript would not read back
    /// unchanged. Returns false, with Result().notStartedReason, when it cannot start;
    /// `onFinished` is then never called. Otherwise as ChildProcess::Start.
    bool Start(const GhostscriptCommand& command, std::function<void()> onFinished);

    void Cancel() { m_child.Cancel(); }
    bool IsRunning() const { return m_child.IsRunning(); }
    pid_t Pid() const { return m_child.Pid(); }
    /// Complete once onFinished ran; safe from any thread.
    ProcessResult Result() const;
    void Wait() { m_child.Wait(); }

private:
    std::vector<int> m_inherited;
    /// Why the last Start did not start Ghostscript; empty when it did.
    wxString m_refusal;
    // Last: it is destroyed first, and its end may still ask for Result().
    ChildProcess m_child;
};
