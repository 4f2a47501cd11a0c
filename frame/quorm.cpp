// The Quorm command: checks, the Ghostscript run and its follow-ups.
#include "frame/main_frame.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "core/error_box.h"
#include "core/settings.h"
#include "frame/destination.h"
#include "frame/source_list.h"
#include "merge/command_line.h"
#include "core/command_split.h"
#include "merge/ghostscript_run.h"
#include "merge/pending_output.h"
#include "merge/run_outcome.h"

namespace
{
/// The wait cursor on a window for as long as the object lives.
class WaitCursor
{
public:
    explicit WaitCursor(wxWindow& window) : m_window(window) { m_window.SetCursor(*wxHOURGLASS_CURSOR); }
    ~WaitCursor() { m_window.SetCursor(*wxSTANDARD_CURSOR); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    wxWindow& m_window;
};

wxArrayString Passwords(const SecuritySettings& security)
{
    wxArrayString passwords;
    passwords.Add(security.openPassword);
    passwords.Add(security.permissionsPassword);
    return passwords;
}

void Fail(PDFQuormerFrame& frame, const wxString& report)
{
    frame.SetStatusText(_("Quorming failed"), 0);
    ShowErrorBox(report);
}

/// Runs Ghostscript into a private file that takes the destination's name only when
/// the run produced a document; tells the user when it did not, or when Ghostscript
/// reported errors on the way. True when the destination now holds the new document.
bool Merge(PDFQuormerFrame& frame, const wxString& destination, const wxArrayString& sources)
{
    RunOutcome outcome;
    wxString failure;
    {
        PendingOutput output(destination);
        if (!output.IsCreated())
        {
            Fail(frame, NoOutputFileReport(wxFileName(destination).GetPath()));
            return false;
        }
        const wxString commandLine = BuildCommandLine(frame.GhostscriptPath, frame.GhostscriptArgs,
                                                      frame.Security, output.GetPath(), sources);

        WaitCursor wait(frame);
        frame.SetStatusText(_("Quorming files now..."), 0);
        const GhostscriptRun run = RunGhostscript(SplitCommandLine(commandLine));
        outcome = JudgeRun(run.started, run.exitCode, output.GetSize(), run.messages, Passwords(frame.Security));
        if (outcome.verdict == RunVerdict::Failed)
            failure = FailureReport(outcome);
        else if (!output.Commit())
            failure = NotRenamedReport(destination);
    }
    if (!failure.empty())
    {
        Fail(frame, failure);
        return false;
    }
    if (outcome.verdict == RunVerdict::SucceededWithReports)
        ShowWarningBox(WarningReport(outcome));
    return true;
}

void SaveDestination(const wxFileName& destination)
{
    Settings settings(SettingsKeys::DestinationGroup);
    settings.WriteText(SettingsKeys::Folder, DestinationFolderForm(destination));
    settings.WriteText(SettingsKeys::File, DestinationFileForm(destination));
}
} // namespace

void PDFQuormerFrame::OnQuorm(wxCommandEvent&)
{
    if (!wxFileName::FileExists(GhostscriptPath))
    {
        ShowErrorBox(_("Path to gswin32c.exe is invalid.\nPlease verify the path to Ghostscript in the "
                       "Preferences is correct then try again."));
        return;
    }

    const wxFileName destination = ComposeDestination(m_destinationFolder->GetValue(), m_destinationFile->GetValue());
    if (wxFileName::FileExists(destination.GetFullPath()))
    {
        const wxString question =
            wxString::Format(_("File \"%s\" already exists.\nDo you wish to overwrite this file?"),
                             destination.GetFullPath());
        if (wxMessageBox(question, _("ZAD Uzodave"), wxYES_NO | wxICON_QUESTION) != wxYES)
            return;
    }

    const wxArrayString sources = m_sourceList->GetFilePaths();
    if (sources.empty())
    {
        ShowErrorBox(_("No files have been selected to quorm."));
        return;
    }

    // A failed start is reported in the program's own box, not again by the library.
    wxLogNull noLog;
    // An absolute name never starts with a "%" that Ghostscript would take for a device.
    wxFileName absolute(destination);
    absolute.MakeAbsolute();
    const bool merged = Merge(*this, absolute.GetFullPath(), sources);
    SaveDestination(destination);
    if (!merged)
        return;

    if (OpenFile)
        OpenInViewer(absolute.GetFullPath());
    if (LeaveOpen)
    {
        if (ResetSourceList)
            m_sourceList->RemoveAllFiles();
        if (ResetSecurity)
        {
            Security.Reset();
            ShowSecurityStatus();
        }
        SetStatusText(_("Quorming completed"), 0);
    }
    else
    {
        Close();
    }
}
