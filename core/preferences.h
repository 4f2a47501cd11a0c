// The values the Preferences dialog edits and the settings file keeps.
#pragma once

#include <wx/string.h>

/// How the program runs Ghostscript and what it does after a merge.
struct Preferences
{
    wxString ghostscriptPath;
    wxString ghostscriptArgs;
    bool leaveOpen = false;
    bool resetSourceList = false;
    bool resetSecurity = false;
    bool openFile = false;
    /// Gives the merged document one top-level bookmark per source file.
    bool bookmarkEachFile = false;
};
