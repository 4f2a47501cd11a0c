#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

/// How a finished Ghostscript run ended.
enum class RunVerdict
{
    /// No usable document: not started, a non-zero exit code or no output.
    Failed,
    Succeeded,
    /// A document was written, but Ghostscript reported errors on the way
    /// (it leaves out the pages of an input it cannot read and still exits 0).
    SucceededWithReports
};

/// The verdict on a run and the lines of Ghostscript's messages to show the user.
struct RunOutcome
{
    RunVerdict verdict = RunVerdict::Failed;
    bool started = false;
    /// The last lines of the messages (when not started: the reason, if any), cut to a
    /// length a message box can show; lines that hold a password are left out and
    /// counted instead. Empty on plain success.
    wxArrayString shownLines;
    /// Every kept line, for the box's details, with the same rule for passwords.
    wxArrayString details;
};

/// How many of Ghostscript's last message lines a report shows.
inline constexpr size_t ShownMessageLines = 10;
/// Longest line, in characters, in a report's text and in its details.
inline constexpr size_t ShownLineLength = 160;
inline constexpr size_t DetailLineLength = 1000;
/// How many of the last lines the details keep.
inline constexpr size_t DetailLines = 200;

/// Judges a finished run by whether it started, its exit code, the size of the file it
/// wrote (negative when there is none) and its messages. `secrets` (the passwords) are
/// never shown.
RunOutcome JudgeRun(bool started, int exitCode, long long outputSize, const wxArrayString& messages,
                    const wxArrayString& secrets);

/// True for a line in which Ghostscript reports an error.
bool IsErrorReport(const wxString& line);

/// The text of the error box after a failed run.
wxString FailureReport(const RunOutcome& outcome);
/// The text of the warning after a run that succeeded with error reports.
wxString WarningReport(const RunOutcome& outcome);
/// The text of the error box when no output file can be made in the destination's folder.
wxString NoOutputFileReport(const wxString& folder);
/// The text of the error box when the finished document cannot take the destination's name.
wxString NotRenamedReport(const wxString& destination);

/// A one-line hint for the failure box when the argument template still holds something
/// today's Ghostscript refuses (the ".setpdfwrite" of old templates); empty otherwise.
wxString TemplateHint(const wxString& argumentTemplate);
