// The main window's Quorm command: checks, the merge beside the event loop, and its follow-ups.
#include "frame/main_frame.h"

#include <wx/cursor.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "controls/accessible.h"
#include "controls/error_box.h"
#include "core/desktop_notification.h"
#include "core/settings.h"
#include "dialogs/rewrite_warning_dialog.h"
#include "frame/commands.h"
#include "merge/destination.h"
#include "frame/ids.h"
#include "frame/merge_progress.h"
#include "frame/source_list.h"
#include "frame/status_bar.h"
#include "merge/command_line.h"

#include <algorithm>

namespace
{
void SaveDestination(const wxFileName& destination)
{
    Settings settings(SettingsKeys::DestinationGroup);
    settings.WriteText(SettingsKeys::Folder, DestinationFolderForm(destination));
    settings.WriteText(SettingsKeys::File, DestinationFileForm(destination));
}
} // namespace

void PDFQuormerFrame::OnQuorm(wxCommandEvent&)
{
    if (IsMerging())
        return;
    if (!wxFileName::FileExists(m_preferences.ghostscriptPath))
    {
        ShowErrorBox(_("Path to gswin32c.exe is invalid.\nPlease verify the path to Ghostscript in the "
                       "Preferences is correct then try again."));
        return;
    }

    const wxString folderText = m_destinationFolder->GetValue();
    const wxString fileText = m_destinationFile->GetValue();
    const ResolvedDestination destination =
        ResolveDestination(folderText, fileText, wxGetHomeDir(), wxFileName::GetCwd());
    if (destination.problem == DestinationProblem::EmptyFolder)
    {
        ShowErrorBox(_("The destination folder is empty.\nPlease enter the folder the merged document goes to."));
        return;
    }
    if (destination.problem == DestinationProblem::EmptyFileName)
    {
        ShowErrorBox(_("The destination file name is empty.\nPlease enter a name for the merged document."));
        return;
    }
    if (destination.problem == DestinationProblem::NameTooLong)
    {
        ShowErrorBox(_("The destination file name is too long for its folder.\nPlease enter a shorter name for "
                       "the merged document."));
        return;
    }
    if (destination.problem == DestinationProblem::IsFolder)
    {
        // TRANSLATORS: the destination's full path
        ShowErrorBox(wxString::Format(_("\"%s\" is a folder.\nPlease enter another name for the merged document."),
                                      destination.path));
        return;
    }

    // Anything but a folder at that name is replaced, a link or a special file included.
    if (wxFileName::Exists(destination.path, wxFILE_EXISTS_REGULAR | wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW)
        || (wxFileName::Exists(destination.path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW)
            && !wxFileName::DirExists(destination.path)))
    {
        const wxString question =
            wxString::Format(_("File \"%s\" already exists.\nDo you wish to overwrite this file?"), destination.path);
        // No is the default: Enter must not replace a document by accident.
        if (wxMessageBox(question, _("ZAD Uzodave"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) != wxYES)
            return;
    }

    MergeRequest request = BuildMergeRequest();
    if (request.sources.empty())
    {
        ShowErrorBox(_("No files have been selected to quorm."));
        return;
    }

    // Security that cannot be applied is never dropped without a word. Copying writes it
    // itself and needs no place in Ghostscript's arguments.
    const bool copying = m_preferences.mergeMethod == MergeMethod::Copy;
    if (!copying && SecurityWithoutPlace(m_preferences.ghostscriptArgs, m_security))
    {
        ShowErrorBox(SecurityWithoutPlaceMessage());
        return;
    }

    request.destination = destination.path;
    m_mergeTyped = ComposeDestination(folderText, fileText);
    m_mergeDestination = destination.path;

    // The focused control is about to be switched off; Cancel takes the keys meanwhile.
    m_focusBeforeMerge = FindFocus();
    SetStatusText(copying ? _("Quorming files now: copying pages unchanged...")
                          : _("Quorming files now: rewriting with Ghostscript..."),
                  0);
    static_cast<PDFQuormerStatusBar*>(GetStatusBar())->SetResultText(wxString());
    SetCursor(wxCursor(wxCURSOR_ARROWWAIT));
    m_progress->Begin();
    ShowProgressRow(true);
    m_merge->Start(std::move(request));
    EnableCommands();
    if (wxWindow* cancel = FindWindow(ID_CANCEL_MERGE))
        cancel->SetFocus();
}

MergeRequest PDFQuormerFrame::BuildMergeRequest() const
{
    MergeRequest request;
    request.ghostscriptPath = m_preferences.ghostscriptPath;
    request.argsTemplate = m_preferences.ghostscriptArgs;
    request.security = m_security;
    request.sources = m_sourceList->GetFilePaths();
    request.bookmarkEachFile = m_preferences.bookmarkEachFile;
    request.method = m_preferences.mergeMethod;
    request.warnLossyRewrite = m_preferences.warnLossyRewrite;
    request.choices = m_sourceList->GetChoices();
    request.padOddFiles = m_preferences.padOddFiles;
    // Files unchanged since they joined the list are not read again.
    request.known = m_sourceList->GetInspections();
    return request;
}

bool PDFQuormerFrame::IsMerging() const
{
    return m_merge && m_merge->IsRunning();
}

void PDFQuormerFrame::ShowProgressRow(bool show)
{
    if (show)
    {
        m_idleMinSize = GetMinSize();
        m_progress->Show();
        // The row joins below the rest; a window too small for both grows rather than squeezing the list.
        KeepPanelWhole();
    }
    else
    {
        m_progress->Hide();
        SetMinSize(m_idleMinSize);
    }
    m_progress->GetParent()->Layout();
}

void PDFQuormerFrame::OnMergeProgress(const MergeProgress& progress)
{
    m_progress->Update(progress);
}

void PDFQuormerFrame::OnMergeFinished(const MergeResult& result)
{
    m_progress->End();
    ShowProgressRow(false);
    SetCursor(*wxSTANDARD_CURSOR);
    EnableCommands();
    // The merge ended on its own while the user was asked whether to stop it: nothing is left to stop.
    if (m_stopQuestion)
        AnswerNo(*m_stopQuestion);
    wxWindow* focus = m_focusBeforeMerge.get();
    (focus && focus->IsShownOnScreen() && focus->IsEnabled() ? focus : m_sourceList)->SetFocus();
    // The list could not change during the run: its files are the ones inspected, in order.
    m_sourceList->SetInspections(result.inspections, result.reinspected);

    if (result.end == MergeEnd::Cancelled)
    {
        ShowOutcome(_("Quorming cancelled"));
        return;
    }
    if (result.inputsRead)
    {
        wxLogNull noLog;
        SaveDestination(m_mergeTyped);
    }
    if (result.end == MergeEnd::Failed)
    {
        ShowOutcome(_("Quorming failed"));
        ShowErrorBox(result.report, result.details);
        return;
    }
    // Told before any box comes up: one over a status bar that still says the merge runs
    // would read as a merge that stopped.
    ShowOutcome(_("Quorming completed"));
    TellResult(result.pages);
    if (result.end == MergeEnd::CompletedWithReports)
        ShowWarningBox(result.report, result.details);

    if (m_preferences.openFile)
        OpenInViewer(m_mergeDestination);
    if (m_preferences.leaveOpen)
    {
        if (m_preferences.resetSourceList)
            m_sourceList->RemoveAllFiles();
        if (m_preferences.resetSecurity)
        {
            m_security.Reset();
            ShowSecurityStatus();
        }
    }
    else
    {
        Close();
    }
}

void PDFQuormerFrame::OnMergeReplaced()
{
    // Escape is ignored by the job from here on; the button says so too.
    m_progress->CancelOff();
}

LossyRewriteAnswer PDFQuormerFrame::OnLossyRewrite(const wxString& report, bool canCopy)
{
    RewriteWarningDialog dialog(this, report, canCopy);
    const LossyRewriteAnswer answer = RewriteWarningDialog::AnswerFor(dialog.ShowModal());
    if (answer == LossyRewriteAnswer::CopyPages)
        SetStatusText(_("Quorming files now: copying pages unchanged..."), 0);
    if (dialog.DoNotAskAgain())
    {
        m_preferences.warnLossyRewrite = false;
        wxLogNull noLog;
        Settings settings(SettingsKeys::OptionsGroup);
        settings.WriteInteger(SettingsKeys::WarnLossyRewrite, 0);
    }
    return answer;
}

void PDFQuormerFrame::ShowOutcome(const wxString& text)
{
    SetStatusText(text, 0);
    // A screen reader does not read a status bar by itself.
    Announce(GetStatusBar(), text);
}

void PDFQuormerFrame::OnCancelMerge(wxCommandEvent&)
{
    m_merge->Cancel();
}

bool PDFQuormerFrame::MayStopMerge()
{
    if (!IsMerging())
        return true;
    wxMessageDialog question(nullptr, _("A merge is running.\nDo you wish to stop it and close ZAD Uzodave?"),
                             _("ZAD Uzodave"), wxYES_NO | wxICON_QUESTION);
    m_stopQuestion = &question;
    const int answer = question.ShowModal();
    m_stopQuestion = nullptr;
    if (answer != wxID_YES)
        return false;
    // The merge may have ended while the question was open.
    if (IsMerging())
        m_merge->CancelAndWait();
    return true;
}

void PDFQuormerFrame::TellResult(int pages)
{
    const wxString text = MergedDocumentText(m_mergeDestination, pages);
    static_cast<PDFQuormerStatusBar*>(GetStatusBar())->SetResultText(text);
    DesktopNotice notice;
    notice.title = _("Quorming completed");
    notice.body = text;
    // Buttons only where a window stays to answer them.
    if (m_preferences.leaveOpen)
        // TRANSLATORS: a button of the notice that a merge completed; it opens the document
        notice.actions = {{"open", wxGETTEXT_IN_CONTEXT("notice", "Open")}, {"folder", _("Show in Folder")}};
    m_noticeResult = m_mergeDestination;
    m_notifier->Send(std::move(notice));
}

void PDFQuormerFrame::OnNoticeAction(const wxString& key)
{
    if (key == "open")
        OpenInViewer(m_noticeResult);
    else if (key == "folder")
        ShowInFolder(m_noticeResult);
}

void PDFQuormerFrame::OnClose(wxCloseEvent& event)
{
    if (event.CanVeto() && !MayStopMerge())
    {
        event.Veto();
        return;
    }
    // A forced close never leaves Ghostscript or a private file behind either.
    if (IsMerging())
        m_merge->CancelAndWait();
    event.Skip();
}

void PDFQuormerFrame::ShutDown()
{
    if (IsMerging())
        m_merge->CancelAndWait();
    Close(true);
}
