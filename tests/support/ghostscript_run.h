#pragma once

#include <wx/arrstr.h>

/// What became of one Ghostscript run.
struct GhostscriptRun
{
    bool started = false;     // the process could be started
    int exitCode = -1;
    wxArrayString messages;   // the lines of the output a GhostscriptProcess keeps
};

/// Runs Ghostscript with an argument vector (argv[0] = the executable) through a
/// GhostscriptProcess and waits for it while the windows are disabled but keep
/// repainting. A thin synchronous form for callers that do not watch the run.
///
/// Details: the environment, password switches and long lists are handled as
/// GhostscriptProcess does. `messages` holds the last lines Ghostscript printed,
/// standard output and error in the order they came. When it is not started,
/// `messages` holds only this program's reason, if it has one beyond "could not be
/// started" (never a password or the command line).
GhostscriptRun RunGhostscript(const wxArrayString& argv);
