#pragma once

#include <wx/arrstr.h>

/// What became of one Ghostscript run.
struct GhostscriptRun
{
    bool started = false;     // the process could be started
    int exitCode = -1;
    wxArrayString messages;   // every line Ghostscript printed (stdout and stderr), in order
};

/// Runs Ghostscript with an argument vector (argv[0] = the executable), without a shell,
/// waiting for it while the windows are disabled but keep repainting. GS_OPTIONS is removed
/// from its environment; password switches (-sUserPassword / -sOwnerPassword) are passed
/// through a private argument file that is removed afterwards.
///
/// Details: -sPDFPassword (the password of encrypted inputs) travels the same way, and
/// a password the file cannot carry unchanged is refused. `messages` holds the standard
/// output's lines, then the standard error's, each stream in its own order. Switches
/// written with "#" are given with "=" (see SwitchWithEqualsSign). Ghostscript's standard
/// input is closed once it runs, so a prompt cannot wait for ever. When it is not
/// started, `messages` holds only this program's reason, if it has one (never a password
/// or the command line).
GhostscriptRun RunGhostscript(const wxArrayString& argv);
