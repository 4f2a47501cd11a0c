// The release builds' assertion handler.
#pragma once

#include <wx/string.h>

/// Assertion handler of release builds: a failed library check is written to standard
/// error and the program goes on, where the library's own handler would open a dialog
/// (whose Stop button kills the program).
void LogAssertionAndContinue(const wxString& file, int line, const wxString& func, const wxString& cond,
                             const wxString& msg);
