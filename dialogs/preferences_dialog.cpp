#include "dialogs/preferences_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "controls/accessible.h"
#include "core/error_box.h"
#include "core/layout.h"
#include "core/settings.h"
#include "frame/main_frame.h"
#include "document/argument_template.h"
#include "merge/command_line.h"

namespace
{
enum
{
    ID_PATH_LABEL = 100,
    ID_BROWSE_GHOSTSCRIPT = 101,
    ID_ARGUMENTS_LABEL = 102,
    ID_DEFAULTS = 103,
    ID_LEAVE_OPEN = 104
};

// Indents the reset boxes under the leave-open box.
const int ResetIndent = 20;
// The console executable a Ghostscript installation provides.
const char GhostscriptExecutableName[] = "gs";

void ShowMissingGhostscript()
{
    ShowErrorBox(_("Path to ghostscript does not exist.\nPlease browse to the Ghostscript installed on your computer."));
}

/// The path as its parts put it back together, or empty when no file exists there
/// (a folder does not count).
wxString ExistingFilePath(const wxString& text)
{
    const wxFileName path(text);
    return path.FileExists() ? path.GetFullPath() : wxString();
}

wxBoxSizer* AddRow(wxSizer* group)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    group->Add(row, 0, 0, 0);
    return row;
}
} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(PreferencesDialog, wxDialog)
    EVT_BUTTON(ID_BROWSE_GHOSTSCRIPT, PreferencesDialog::OnBrowseGhostscript)
    EVT_BUTTON(ID_DEFAULTS, PreferencesDialog::OnDefaults)
    EVT_CHECKBOX(ID_LEAVE_OPEN, PreferencesDialog::OnLeaveOpenClicked)
wxEND_EVENT_TABLE()
// clang-format on

PreferencesDialog::PreferencesDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                     const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* ghostscriptGroup = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Ghostscript")), wxVERTICAL);
    wxStaticBox* box = ghostscriptGroup->GetStaticBox();
    top->Add(ghostscriptGroup, 0, wxEXPAND | wxALL, 5);
    auto* pathLabel = new wxStaticText(box, ID_PATH_LABEL, _("Path to gswin32c.exe:"));
    AddRow(ghostscriptGroup)->Add(pathLabel, 0, wxALL, 5);
    wxBoxSizer* row = AddRow(ghostscriptGroup);
    m_pathField = new wxTextCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, FieldSize);
    row->Add(m_pathField, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    // "Browse..." and "Defaults" read the same in every language.
    row->Add(MakeButton(box, ID_BROWSE_GHOSTSCRIPT, "Browse..."), 0,
             wxLEFT | wxRIGHT | wxBOTTOM, 5);
    auto* argumentsLabel =
        new wxStaticText(box, ID_ARGUMENTS_LABEL, _("Arguments:  Note: %OUTFILE% and %INFILES% required."));
    AddRow(ghostscriptGroup)->Add(argumentsLabel, 0, wxALL, 5);
    row = AddRow(ghostscriptGroup);
    m_argumentsField = new wxTextCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, FieldSize);
    row->Add(m_argumentsField, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    row->Add(MakeButton(box, ID_DEFAULTS, "Defaults"), 0,
             wxLEFT | wxRIGHT | wxBOTTOM, 5);
    SetLabelFor(pathLabel, m_pathField);
    SetLabelFor(argumentsLabel, m_argumentsField);

    auto* optionsGroup = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Options")), wxVERTICAL);
    box = optionsGroup->GetStaticBox();
    top->Add(optionsGroup, 0, wxEXPAND | wxALL, 5);
    m_leaveOpen = new wxCheckBox(box, ID_LEAVE_OPEN, _("Leave ZAD Uzodave open after quorming"));
    AddRow(optionsGroup)->Add(m_leaveOpen, 0, wxALL, 5);
    m_resetSourceList = new wxCheckBox(box, wxID_ANY, _("Reset source list"));
    m_resetSecurity = new wxCheckBox(box, wxID_ANY, _("Reset security"));
    for (wxCheckBox* resetBox : {m_resetSourceList, m_resetSecurity})
    {
        row = AddRow(optionsGroup);
        row->Add(ResetIndent, 0);
        row->Add(resetBox, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    }
    EnableResetBoxes(false);
    m_openFile = new wxCheckBox(box, wxID_ANY, _("When complete, open quormed document in default viewer"));
    AddRow(optionsGroup)->Add(m_openFile, 0, wxALL, 5);
    m_bookmarkEachFile = new wxCheckBox(box, wxID_ANY, _("Give each source file a bookmark in the quormed document"));
    AddRow(optionsGroup)->Add(m_bookmarkEachFile, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    // The group title belongs to its check boxes, not to the Save button below it.
    for (wxCheckBox* option : {m_leaveOpen, m_resetSourceList, m_resetSecurity, m_openFile, m_bookmarkEachFile})
        SetLabelFor(box, option);

    AddSaveCancelRow(this, top);

    SetSizerAndFit(top);
    CentreOnParent();
}

int PreferencesDialog::ShowModal()
{
    m_pathField->ChangeValue(ghostscriptPath);
    m_argumentsField->ChangeValue(ghostscriptArgs);
    return wxDialog::ShowModal();
}

bool PreferencesDialog::Validate()
{
    const wxString path = ExistingFilePath(m_pathField->GetValue());
    if (path.empty())
    {
        ShowMissingGhostscript();
        return false;
    }
    ghostscriptPath = path;
    ghostscriptArgs = m_argumentsField->GetValue();
    return true;
}

void PreferencesDialog::SetOptions(bool leaveOpen, bool resetSourceList, bool resetSecurity, bool openFile)
{
    m_leaveOpen->SetValue(leaveOpen);
    EnableResetBoxes(leaveOpen);
    m_resetSourceList->SetValue(resetSourceList);
    m_resetSecurity->SetValue(resetSecurity);
    m_openFile->SetValue(openFile);
}

bool PreferencesDialog::GetLeaveOpen() const
{
    return m_leaveOpen->IsChecked();
}

bool PreferencesDialog::GetResetSourceList() const
{
    return m_resetSourceList->IsChecked();
}

bool PreferencesDialog::GetResetSecurity() const
{
    return m_resetSecurity->IsChecked();
}

bool PreferencesDialog::GetOpenFile() const
{
    return m_openFile->IsChecked();
}

void PreferencesDialog::SetBookmarkEachFile(bool bookmarkEachFile)
{
    m_bookmarkEachFile->SetValue(bookmarkEachFile);
}

bool PreferencesDialog::GetBookmarkEachFile() const
{
    return m_bookmarkEachFile->IsChecked();
}

void PreferencesDialog::ApplyBrowsedPath(const wxString& path)
{
    const wxString existing = ExistingFilePath(path);
    if (existing.empty())
        ShowMissingGhostscript();
    else
        m_pathField->SetValue(existing);
}

void PreferencesDialog::OnBrowseGhostscript(wxCommandEvent&)
{
    const wxFileName current(m_pathField->GetValue());
    // Every file is listed: Ghostscript's executable has no extension to filter on.
    const wxString wildcard = _("Executable files ") + " (*)|*";
    // Without wxFD_CHANGE_DIR the working directory, where the settings live, stays put.
    wxFileDialog dialog(this, _("Browse to Ghostscript"), current.GetPath(), GhostscriptExecutableName, wildcard,
                        wxFD_OPEN);
    if (dialog.ShowModal() == wxID_OK)
        ApplyBrowsedPath(dialog.GetPath());
}

void PreferencesDialog::OnDefaults(wxCommandEvent&)
{
    m_argumentsField->SetValue(DefaultGhostscriptArgs);
}

void PreferencesDialog::OnLeaveOpenClicked(wxCommandEvent&)
{
    EnableResetBoxes(m_leaveOpen->IsChecked());
}

void PreferencesDialog::EnableResetBoxes(bool enable)
{
    m_resetSourceList->Enable(enable);
    m_resetSecurity->Enable(enable);
}

void PDFQuormerFrame::OnPreferences(wxCommandEvent&)
{
    PreferencesDialog dialog(this, wxID_ANY, _("Preferences"));
    dialog.ghostscriptPath = GhostscriptPath;
    dialog.ghostscriptArgs = GhostscriptArgs;
    dialog.SetOptions(LeaveOpen, ResetSourceList, ResetSecurity, OpenFile);
    dialog.SetBookmarkEachFile(BookmarkEachFile);
    if (dialog.ShowModal() != wxID_OK)
        return;

    // Settings silences library logging while it is open; the six keys reach the file together.
    Settings settings(SettingsKeys::GhostscriptGroup);
    GhostscriptPath = dialog.GetGhostscriptPath();
    GhostscriptArgs = dialog.GetGhostscriptArgs();
    settings.WriteText(SettingsKeys::GSPath, GhostscriptPath);
    settings.WriteText(SettingsKeys::GSArgs, GhostscriptArgs);

    settings.SetGroup(SettingsKeys::OptionsGroup);
    // The reset boxes count even while disabled: their ticks are kept for later.
    LeaveOpen = dialog.GetLeaveOpen();
    ResetSourceList = dialog.GetResetSourceList();
    ResetSecurity = dialog.GetResetSecurity();
    OpenFile = dialog.GetOpenFile();
    BookmarkEachFile = dialog.GetBookmarkEachFile();
    settings.WriteFlag(SettingsKeys::LeaveOpen, LeaveOpen);
    settings.WriteFlag(SettingsKeys::ResetSourceList, ResetSourceList);
    settings.WriteFlag(SettingsKeys::ResetSecurity, ResetSecurity);
    settings.WriteFlag(SettingsKeys::OpenFile, OpenFile);
    settings.WriteFlag(SettingsKeys::BookmarkEachFile, BookmarkEachFile);

    // The values apply to this session either way; the user must know they will not last.
    if (settings.Commit())
        SetStatusText(_("Preferences Saved"), 0);
    else
        SetStatusText(_("Preferences not saved: the settings file cannot be written"), 0);
    // The next Quorm would refuse; better to hear it now, while the arguments are in mind.
    if (SecurityWithoutPlace(GhostscriptArgs, Security))
        ShowWarningBox(SecurityWithoutPlaceMessage());
}
