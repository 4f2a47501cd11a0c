// The judgement of a finished Ghostscript run and the texts that report it.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include "merge/merge_result.h"

/// How many of Ghostscript's last message lines a report shows.
inline constexpr size_t ShownMessageLines = 10;
/// Longest line, in characters, in a report's text and in its details.
inline constexpr size_t ShownLineLength = 160;
inline constexpr size_t DetailLineLength = 1000;
/// How many of the last lines the details keep.
inline constexpr size_t DetailLines = 200;

/// "The merged document could not be created.", then `reason` after a blank line when given.
wxString CouldNotCreate(const wxString& reason = wxString());

/// A run that failed: no document replaced the destination, and `report` says why.
MergeResult FailedRun(const wxString& report);

/// A run the user cancelled: nothing replaced the destination, and nothing is reported.
MergeResult CancelledRun();

/// Judges a finished run by whether it started, its exit code, the size of the file it
/// wrote (negative when there is none) and its messages (when it did not start: the
/// reason, if any). The end is Failed (no usable document: not started, a non-zero exit
/// code or no output), CompletedWithReports (Ghostscript reported errors on the way: it
/// leaves out the pages of an input it cannot read and still exits 0) or Completed,
/// before the document itself is checked. The report quotes the last lines of the
/// messages, cut to a length a message box can show; the details keep every kept line.
/// A line that holds one of the `secrets` (the passwords) is left out and counted instead.
/// A failure names `inputBeingRead`, when given, as the input Ghostscript stopped on,
/// before its own lines. `inputsRead` is whether it started.
MergeResult JudgeRun(bool started, int exitCode, long long outputSize, const wxArrayString& messages,
                     const wxArrayString& secrets, const wxString& inputBeingRead = wxString());

/// True for a line in which Ghostscript reports an error.
bool IsErrorReport(const wxString& line);

/// The text of the error box when no output file can be made in the destination's
/// folder; `error` is the system's reason (the limit on open files is told as such).
wxString NoOutputFileReport(const wxString& folder, int error = 0);
/// The text of the error box when the finished document cannot take the destination's name.
wxString NotRenamedReport(const wxString& destination);

/// A one-line hint for the failure box when the argument template still holds something
/// today's Ghostscript refuses (the ".setpdfwrite" of old templates); empty otherwise.
wxString TemplateHint(const wxString& argumentTemplate);
