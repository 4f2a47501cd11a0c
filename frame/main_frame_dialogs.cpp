// The main window's dialogs: Preferences, Document Security, language and About.
#include "frame/main_frame.h"

#include <wx/log.h>
#include <wx/msgdlg.h>

#include "controls/error_box.h"
#include "core/languages.h"
#include "core/settings.h"
#include "dialogs/about_dialog.h"
#include "dialogs/language_choice.h"
#include "dialogs/preferences_dialog.h"
#include "dialogs/security_dialog.h"
#include "merge/command_line.h"

void PDFQuormerFrame::OnPreferences(wxCommandEvent&)
{
    PreferencesDialog dialog(this, m_preferences);
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_preferences = dialog.GetValues();

    // Settings silences library logging while it is open; the ten keys reach the file together.
    Settings settings(SettingsKeys::GhostscriptGroup);
    settings.WriteText(SettingsKeys::GSPath, m_preferences.ghostscriptPath);
    settings.WriteText(SettingsKeys::GSArgs, m_preferences.ghostscriptArgs);
    settings.SetGroup(SettingsKeys::OptionsGroup);
    settings.WriteFlag(SettingsKeys::LeaveOpen, m_preferences.leaveOpen);
    settings.WriteFlag(SettingsKeys::ResetSourceList, m_preferences.resetSourceList);
    settings.WriteFlag(SettingsKeys::ResetSecurity, m_preferences.resetSecurity);
    settings.WriteFlag(SettingsKeys::OpenFile, m_preferences.openFile);
    settings.WriteFlag(SettingsKeys::BookmarkEachFile, m_preferences.bookmarkEachFile);
    settings.WriteFlag(SettingsKeys::WarnLossyRewrite, m_preferences.warnLossyRewrite);
    settings.WriteText(SettingsKeys::MergeMethod, MergeMethodText(m_preferences.mergeMethod));
    settings.WriteFlag(SettingsKeys::PadOddFiles, m_preferences.padOddFiles);

    // The values apply to this session either way; the user must know they will not last.
    if (settings.Commit())
        SetStatusText(_("Preferences Saved"), 0);
    else
        SetStatusText(_("Preferences not saved: the settings file cannot be written"), 0);
    // The next Quorm would refuse; better to hear it now, while the arguments are in mind.
    if (SecurityWithoutPlace(m_preferences.ghostscriptArgs, m_security))
        ShowWarningBox(SecurityWithoutPlaceMessage());
}

void PDFQuormerFrame::OnDocumentSecurity(wxCommandEvent&)
{
    SecuritySettings chosen;
    {
        // Where a dialog of the initial size would sit centred on the frame; the dialog
        // then fits its contents and centres itself again.
        const wxRect start = InitialDialogRect();
        SecurityDialog dialog(this, m_security, start.GetPosition(), start.GetSize());
        PermissionTicks ticks{};
        if (!TicksFromPermissions(m_security.permissions, &ticks))
            ShowErrorBox(_("Error setting Document Security"));
        if (dialog.ShowModal() != wxID_OK)
            return;
        chosen = dialog.GetValues();
    }

    // The refusal is shown once the dialog is gone: a box over a hidden dialog leaves
    // the window manager placing later dialogs wrongly.
    if (IsEncryptedLevel(chosen.level))
    {
        const CompatibilityProblem problem = CheckCompatibilityLevel(m_preferences.ghostscriptArgs, chosen.level);
        if (problem != CompatibilityProblem::None)
        {
            ShowErrorBox(CompatibilityProblemMessage(problem));
            return;
        }
    }

    m_security = chosen;
    ShowSecurityStatus();
}

void PDFQuormerFrame::OnSelectLanguage(wxCommandEvent&)
{
    wxLogNull noLog;
    const long chosen = AskLanguage(this);
    // Stored before the notice, so the choice is kept whatever happens while it shows.
    if (chosen != NoStoredLanguage && StoreLanguage(chosen))
        wxMessageBox(_("Please restart ZAD Uzodave for changes to take effect."), _("ZAD Uzodave"),
                     wxOK | wxICON_INFORMATION, this);
}

void PDFQuormerFrame::OnAbout(wxCommandEvent&)
{
    const wxRect start = InitialDialogRect();
    AboutDialog dialog(this, wxID_ANY, _("About ZAD Uzodave"), start.GetPosition(), start.GetSize(),
                       wxDEFAULT_DIALOG_STYLE);
    dialog.ShowModal();
}
