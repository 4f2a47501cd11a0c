// The values the Preferences dialog edits and the settings file keeps.
#pragma once

#include <wx/string.h>

/// How a merge joins the inputs.
enum class MergeMethod
{
    /// Ghostscript rewrites every page (the path and arguments apply).
    Ghostscript,
    /// libqpdf copies the pages unchanged and merges the document structure.
    Copy
};

/// The settings file's word for a method.
inline const char* MergeMethodText(MergeMethod method)
{
    return method == MergeMethod::Copy ? "copy" : "ghostscript";
}

/// A method from the settings file's word; anything unknown, or nothing, is Ghostscript.
inline MergeMethod MergeMethodFromText(const wxString& text)
{
    return text == "copy" ? MergeMethod::Copy : MergeMethod::Ghostscript;
}

/// How the program runs Ghostscript, how it merges and what it does after a merge.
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
    MergeMethod mergeMethod = MergeMethod::Ghostscript;
    /// Asks before a Ghostscript rewrite that would lose parts of the inputs.
    bool warnLossyRewrite = true;
    /// Adds a blank page after each file whose chosen pages are odd in number, so that
    /// every file starts on a right-hand page when printed on both sides.
    bool padOddFiles = false;
};
