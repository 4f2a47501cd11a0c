// The judgement of a finished Ghostscript run and the texts that report it.
#include "merge/run_outcome.h"

#include <wx/intl.h>

#include "process/descriptors.h"

namespace
{
// The search is a plain, case-sensitive substring match. An empty secret has to be skipped because
// every line contains the empty string: one unset password would otherwise hide all messages.
bool HoldsSecret(const wxString& line, const wxArrayString& secrets)
{
    for (const auto& secret : secrets)
        if (!secret.empty() && line.Contains(secret))
            return true;
    return false;
}

/// A line no longer than `limit` characters, cut with an ellipsis.
wxString Cut(const wxString& line, size_t limit)
{
    if (line.length() <= limit)
        return line;
    // The ellipsis takes one place of the limit: with a limit of 160, a line of 200 characters
    // becomes its first 159 plus the ellipsis, 160 in all. The limit must be at least 1, as the
    // subtraction is unsigned.
    return line.Left(limit - 1) + wxString::FromUTF8("\xE2\x80\xA6");
}

wxString LeftOutNote(size_t count)
{
    return wxString::Format(wxPLURAL("(%zu line that contains a password was left out)",
                                     "(%zu lines that contain a password were left out)", count),
                            count);
}

// Without lines the heading is dropped too, so the text never ends in an announcement with nothing
// after it.
wxString WithMessages(const wxString& text, const wxArrayString& lines)
{
    if (lines.empty())
        return text;
    wxString report = text + "\n\n" + _("Ghostscript's last messages:");
    for (const auto& line : lines)
        report << '\n' << line;
    return report;
}
} // namespace

wxString CouldNotCreate(const wxString& reason)
{
    const wxString text = _("The merged document could not be created.");
    return reason.empty() ? text : text + "\n\n" + reason;
}

MergeResult FailedRun(const wxString& report)
{
    MergeResult result;
    result.end = MergeEnd::Failed;
    result.report = report;
    return result;
}

MergeResult CancelledRun()
{
    MergeResult result;
    result.end = MergeEnd::Cancelled;
    return result;
}

bool IsErrorReport(const wxString& line)
{
    // Trim changes the string it is called on, hence the copy; with false it strips the left side,
    // so an indented "Error:" still counts. The "**** Error" form is accepted anywhere in the
    // line.
    const wxString trimmed = wxString(line).Trim(false);
    return trimmed.StartsWith("Error:") || trimmed.Contains("**** Error");
}

MergeResult JudgeRun(bool started, int exitCode, long long outputSize, const wxArrayString& messages,
                     const wxArrayString& secrets, const wxString& inputBeingRead)
{
    MergeResult result;
    result.inputsRead = started;
    bool reported = false;
    wxArrayString kept;
    for (const auto& line : messages)
    {
        // Errors are looked for in every raw line, before lines with a password are taken out
        // below, so an error that may not be shown still keeps the run from ending as Completed.
        reported = reported || IsErrorReport(line);
        if (!wxString(line).Trim().empty())
            kept.Add(line);
    }

    // The hard failures come first: an exit code of 1 with error lines is Failed, not
    // CompletedWithReports, and so is an exit code of 0 with an output size of 0 or -1.
    if (!started || exitCode != 0 || outputSize <= 0)
        result.end = MergeEnd::Failed;
    else if (reported)
        result.end = MergeEnd::CompletedWithReports;
    else
    {
        // A run without errors returns here with an empty report and empty details; its messages
        // are dropped.
        result.end = MergeEnd::Completed;
        return result;
    }

    // Replacing a password inside a line would still tell where it stands and how
    // long it is: a line that holds one is not shown at all.
    size_t leftOut = 0;
    wxArrayString shown;
    for (const auto& line : kept)
    {
        // The whole line is tested, before Cut shortens it: a cut through the middle of a password
        // would leave a part that no longer matches and would be shown.
        if (HoldsSecret(line, secrets))
            ++leftOut;
        else
            shown.Add(line);
    }
    wxArrayString quoted;
    const size_t first = shown.size() > ShownMessageLines ? shown.size() - ShownMessageLines : 0;
    for (size_t i = first; i < shown.size(); ++i)
        quoted.Add(Cut(shown[i], ShownLineLength));
    const size_t firstDetail = shown.size() > DetailLines ? shown.size() - DetailLines : 0;
    for (size_t i = firstDetail; i < shown.size(); ++i)
        result.details << Cut(shown[i], DetailLineLength) << '\n';
    // The note is added after the window is taken, so a report can have eleven lines here. It
    // counts the lines left out of the whole run, not just those near its end.
    if (leftOut > 0)
    {
        quoted.Add(LeftOutNote(leftOut));
        result.details << LeftOutNote(leftOut) << '\n';
    }

    if (result.end == MergeEnd::CompletedWithReports)
    {
        result.report = WithMessages(_("The merged document was created, but Ghostscript reported errors; "
                                       "pages may be missing or wrong."),
                                     quoted);
    }
    else if (!started)
    {
        // The lines follow without the "last messages" heading, since here they give the reason
        // for the failed start and are not Ghostscript's words.
        result.report = CouldNotCreate(_("Ghostscript could not be started."));
        for (const auto& line : quoted)
            result.report << '\n' << line;
    }
    else
    {
        wxString text = CouldNotCreate();
        if (!inputBeingRead.empty())
            // TRANSLATORS: a file's full path
            text << "\n\n" << wxString::Format(_("Ghostscript stopped while reading \"%s\"."), inputBeingRead);
        result.report = WithMessages(text, quoted);
    }
    return result;
}

wxString NoOutputFileReport(const wxString& folder, int error)
{
    if (IsDescriptorLimit(error))
        return CouldNotCreate(DescriptorLimitText());
    return CouldNotCreate(wxString::Format(_("No file can be written in the folder \"%s\"."), folder));
}

wxString NotRenamedReport(const wxString& destination)
{
    return CouldNotCreate(wxString::Format(_("The result could not be saved as \"%s\"."), destination));
}

wxString TemplateHint(const wxString& argumentTemplate)
{
    // Ghostscript 10 has no such operator any more; old settings files still carry it.
    if (argumentTemplate.find(".setpdfwrite") == wxString::npos)
        return wxString();
    return _("Hint: the argument template still contains \".setpdfwrite\", which Ghostscript no longer "
             "knows; remove \"-c .setpdfwrite\" in the Preferences.");
}
