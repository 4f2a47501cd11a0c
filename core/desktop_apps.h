#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

/// Exec line of the application the user's desktop opens this MIME type (or URL scheme,
/// e.g. "x-scheme-handler/http") with, chosen as xdg-open would choose it; empty when none.
/// The desktop file's own string escapes (\s, \\ and the like) are already decoded.
wxString DefaultApplicationExec(const wxString& mimeType);

/// Splits an Exec line by the desktop-entry quoting rules and expands its field codes
/// (%f %F %u %U with the target, %% to %, %i %c %k and deprecated codes dropped) for one file or URL.
/// A line without a file or URL code gets the target as its last argument.
wxArrayString ExpandExecLine(const wxString& exec, const wxString& target);

/// Whether the program an Exec line names (a path, or a name on the search path) is an
/// executable file now.
bool IsProgramInstalled(const wxString& program);

/// Starts a program with an argument vector, without a shell and without waiting for it.
/// True when a process was started.
bool StartDetached(const wxArrayString& argv);
