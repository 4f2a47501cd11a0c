// The Preferences dialog: its controls, the Browse and Defaults buttons, and the checks of Save.
#include "dialogs/preferences_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/accessible.h"
#include "controls/error_box.h"
#include "controls/group_box.h"
#include "controls/layout.h"
#include "document/argument_template.h"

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
    ShowErrorBox(
        _("Path to ghostscript does not exist.\nPlease browse to the Ghostscript installed on your computer."));
}

/// The path as its parts put it back together, or empty when no file exists there
/// (a folder does not count).
wxString ExistingFilePath(const wxString& text)
{
    const wxFileName path(text);
    return path.FileExists() ? path.GetFullPath() : wxString();
}

/// Room for the default template wrapped at word ends, and a line to spare.
wxSize ArgumentsFieldSize(const wxTextCtrl* field)
{
    const int width = 2 * FieldSize.x;
    const int lineHeight = field->GetCharHeight();
    // A wrapped line ends at a space, so it is filled to about four fifths.
    const int lines = field->GetTextExtent(DefaultGhostscriptArgs).x / (width * 4 / 5) + 2;
    return wxSize(width, lines * lineHeight + lineHeight / 2);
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

PreferencesDialog::PreferencesDialog(wxWindow* parent, const Preferences& values)
    : wxDialog(parent, wxID_ANY, _("Preferences")), m_values(values)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* ghostscriptGroup = new wxStaticBoxSizer(new GroupBox(this, wxID_ANY, _("Ghostscript")), wxVERTICAL);
    wxStaticBox* box = ghostscriptGroup->GetStaticBox();
    top->Add(ghostscriptGroup, 0, wxEXPAND | wxALL, 5);
    auto* pathLabel = new wxStaticText(box, ID_PATH_LABEL, _("&Path to Ghostscript:"));
    AddRow(ghostscriptGroup)->Add(pathLabel, 0, wxALL, 5);
    wxBoxSizer* row = AddRow(ghostscriptGroup);
    m_pathField = new wxTextCtrl(box, wxID_ANY, wxEmptyString);
    SetMinSizeAtLeast(m_pathField, FieldSize);
    row->Add(m_pathField, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    row->Add(MakeButton(box, ID_BROWSE_GHOSTSCRIPT, _("&Browse...")), 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    auto* argumentsLabel =
        new wxStaticText(box, ID_ARGUMENTS_LABEL, _("&Arguments:  Note: %OUTFILE% and %INFILES% required."));
    AddRow(ghostscriptGroup)->Add(argumentsLabel, 0, wxALL, 5);
    row = AddRow(ghostscriptGroup);
    // The whole template shows, wrapped; to Ghostscript it stays one line.
    m_argumentsField =
        new wxTextCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxTE_BESTWRAP);
    m_argumentsField->SetMinSize(ArgumentsFieldSize(m_argumentsField));
    row->Add(m_argumentsField, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    row->Add(MakeButton(box, ID_DEFAULTS, _("&Defaults")), 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    SetLabelFor(pathLabel, m_pathField);
    SetLabelFor(argumentsLabel, m_argumentsField);

    auto* methodGroup = new wxStaticBoxSizer(new GroupBox(this, wxID_ANY, _("Merge method")), wxVERTICAL);
    box = methodGroup->GetStaticBox();
    top->Add(methodGroup, 0, wxEXPAND | wxALL, 5);
    m_ghostscriptMethod =
        new wxRadioButton(box, wxID_ANY, _("Re&write with Ghostscript"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    AddRow(methodGroup)->Add(m_ghostscriptMethod, 0, wxALL, 5);
    m_copyMethod = new wxRadioButton(box, wxID_ANY, _("Cop&y pages unchanged"));
    AddRow(methodGroup)->Add(m_copyMethod, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    for (wxRadioButton* method : {m_ghostscriptMethod, m_copyMethod})
        SetLabelFor(box, method);

    auto* optionsGroup = new wxStaticBoxSizer(new GroupBox(this, wxID_ANY, _("Options")), wxVERTICAL);
    box = optionsGroup->GetStaticBox();
    top->Add(optionsGroup, 0, wxEXPAND | wxALL, 5);
    m_leaveOpen = new wxCheckBox(box, ID_LEAVE_OPEN, _("&Leave ZAD Uzodave open after quorming"));
    AddRow(optionsGroup)->Add(m_leaveOpen, 0, wxALL, 5);
    m_resetSourceList = new wxCheckBox(box, wxID_ANY, _("&Reset source list"));
    m_resetSecurity = new wxCheckBox(box, wxID_ANY, _("Reset s&ecurity"));
    for (wxCheckBox* resetBox : {m_resetSourceList, m_resetSecurity})
    {
        row = AddRow(optionsGroup);
        row->Add(ResetIndent, 0);
        row->Add(resetBox, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    }
    EnableResetBoxes(false);
    m_openFile = new wxCheckBox(box, wxID_ANY, _("When complete, &open quormed document in default viewer"));
    AddRow(optionsGroup)->Add(m_openFile, 0, wxALL, 5);
    m_bookmarkEachFile = new wxCheckBox(box, wxID_ANY, _("Give each source file a boo&kmark in the quormed document"));
    AddRow(optionsGroup)->Add(m_bookmarkEachFile, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    m_warnLossyRewrite = new wxCheckBox(box, wxID_ANY, _("Ask before a rewrite that loses co&ntent"));
    AddRow(optionsGroup)->Add(m_warnLossyRewrite, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    m_padOddFiles = new wxCheckBox(box, wxID_ANY, _("Add a blank page after each &file with an odd number of pages"));
    AddRow(optionsGroup)->Add(m_padOddFiles, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    // The group title belongs to its check boxes, not to the Save button below it.
    for (wxCheckBox* option : {m_leaveOpen, m_resetSourceList, m_resetSecurity, m_openFile, m_bookmarkEachFile,
                               m_warnLossyRewrite, m_padOddFiles})
        SetLabelFor(box, option);

    AddSaveCancelRow(this, top);

    SetSizerAndFit(top);
    CentreOnParent();
    // Filled now as well as when shown: a dialog answered without being shown has its values too.
    TransferDataToWindow();
}

bool PreferencesDialog::TransferDataToWindow()
{
    m_pathField->ChangeValue(m_values.ghostscriptPath);
    m_argumentsField->ChangeValue(m_values.ghostscriptArgs);
    m_leaveOpen->SetValue(m_values.leaveOpen);
    EnableResetBoxes(m_values.leaveOpen);
    m_resetSourceList->SetValue(m_values.resetSourceList);
    m_resetSecurity->SetValue(m_values.resetSecurity);
    m_openFile->SetValue(m_values.openFile);
    m_bookmarkEachFile->SetValue(m_values.bookmarkEachFile);
    m_warnLossyRewrite->SetValue(m_values.warnLossyRewrite);
    m_padOddFiles->SetValue(m_values.padOddFiles);
    m_ghostscriptMethod->SetValue(m_values.mergeMethod == MergeMethod::Ghostscript);
    m_copyMethod->SetValue(m_values.mergeMethod == MergeMethod::Copy);
    return true;
}

bool PreferencesDialog::Validate()
{
    if (ExistingFilePath(m_pathField->GetValue()).empty())
    {
        ShowMissingGhostscript();
        return false;
    }
    return true;
}

bool PreferencesDialog::TransferDataFromWindow()
{
    const wxString path = ExistingFilePath(m_pathField->GetValue());
    if (path.empty())
        return false;
    m_values.ghostscriptPath = path;
    wxString arguments = m_argumentsField->GetValue();
    // Enter in the field breaks the line; Ghostscript gets one line all the same.
    arguments.Replace("\n", " ");
    m_values.ghostscriptArgs = arguments;
    // The reset boxes count even while disabled: their ticks are kept for later.
    m_values.leaveOpen = m_leaveOpen->IsChecked();
    m_values.resetSourceList = m_resetSourceList->IsChecked();
    m_values.resetSecurity = m_resetSecurity->IsChecked();
    m_values.openFile = m_openFile->IsChecked();
    m_values.bookmarkEachFile = m_bookmarkEachFile->IsChecked();
    m_values.warnLossyRewrite = m_warnLossyRewrite->IsChecked();
    m_values.padOddFiles = m_padOddFiles->IsChecked();
    m_values.mergeMethod = m_copyMethod->GetValue() ? MergeMethod::Copy : MergeMethod::Ghostscript;
    return true;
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
