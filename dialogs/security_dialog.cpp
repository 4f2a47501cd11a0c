// The Document Security dialog: its controls and which of them the level enables.
#include "dialogs/security_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/accessible.h"
#include "controls/error_box.h"
#include "controls/group_box.h"
#include "controls/layout.h"
#include "controls/password_field.h"
#include "document/passwords.h"

namespace
{
enum
{
    // The event table finds OnLevelSelected by this id together with the event type, so the choice
    // must be created with it.
    ID_LEVEL_CHOICE = 1,
    ID_SECURITY_GROUP = 2,
    ID_OPEN_GROUP = 2,
    ID_PERMISSIONS_GROUP = 3,
    ID_SHOW_PASSWORDS = 4
};

// The widths the dialog was designed with; a larger font widens them.
const wxSize LabelSize(80, -1);
// The -1 leaves the height to the control; only the width has a designed minimum.
const wxSize PasswordSize(120, -1);

/// A group box holding a two-column grid; the grid's controls are the box's children.
wxFlexGridSizer* AddGroup(wxWindow* dialog, wxSizer* top, int id, const wxString& label, wxStaticBox** box)
{
    // The new box is a child of the dialog, but the controls of the group must be created with the
    // box as parent, which is why the box is handed back beside the grid.
    auto* groupSizer = new wxStaticBoxSizer(new GroupBox(dialog, id, label), wxVERTICAL);
    // Zero rows lets the grid grow as cells are added, filling each row from left to right, so the
    // order of the Add calls decides where a control lands.
    auto* grid = new wxFlexGridSizer(0, 2, 5, 5);
    groupSizer->Add(grid, 0, wxEXPAND | wxALL, 5);
    top->Add(groupSizer, 0, wxEXPAND | wxALL, 5);
    *box = groupSizer->GetStaticBox();
    // The grid belongs to the sizers above it; the caller only adds to it and must not delete it.
    return grid;
}

// Fills the left cell of a row, so the caller has to add the matching control next. A label wider
// than the minimum widens the column of its own grid only.
wxStaticText* AddLabel(wxStaticBox* box, wxFlexGridSizer* grid, const wxString& text)
{
    auto* label = new wxStaticText(box, wxID_ANY, text);
    SetMinSizeAtLeast(label, LabelSize);
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    return label;
}

/// A password field of the dialog, named for a screen reader by its label and its group.
wxTextCtrl* AddPasswordField(wxStaticBox* box, wxFlexGridSizer* grid, const wxString& labelText, int rightBorder)
{
    wxStaticText* label = AddLabel(box, grid, labelText);
    auto* field = new wxTextCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    // The larger of 120 and the width measured for the field's font wins: a measured 150 gives
    // 150, a measured 90 gives 120.
    SetMinSizeAtLeast(field, wxSize(std::max(PasswordSize.x, PasswordFieldWidth(field)), PasswordSize.y));
    grid->Add(field, 0, wxRIGHT, rightBorder);
    SetLabelFor(label, field);
    // Both fields read "Password:": a screen reader also hears the group.
    SetAccessibleName(field, NameWithContext(labelText, box->GetLabel()));
    return field;
}
} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(SecurityDialog, wxDialog)
    EVT_CHOICE(ID_LEVEL_CHOICE, SecurityDialog::OnLevelSelected)
    EVT_CHECKBOX(ID_SHOW_PASSWORDS, SecurityDialog::OnShowPasswords)
wxEND_EVENT_TABLE()
// clang-format on

SecurityDialog::SecurityDialog(wxWindow* parent, const SecuritySettings& values, const wxPoint& pos, const wxSize& size)
    : wxDialog(parent, wxID_ANY, _("Document Security"), pos, size), m_values(values)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Each AddGroup call points this at its new box, so controls created afterwards go into the
    // latest group.
    wxStaticBox* box = nullptr;

    wxFlexGridSizer* grid = AddGroup(this, top, ID_SECURITY_GROUP, _("Security"), &box);
    wxStaticText* label = AddLabel(box, grid, _("Se&lect:"));
    // SecurityLevelIndex and SecurityLevelAt translate between these positions and the levels, so
    // adding or moving an entry needs the same change there.
    wxArrayString levels;
    levels.Add(_("None"));
    levels.Add(_("40-bit (Acrobat 3.x or greater)"));
    levels.Add(_("128-bit (Acrobat 5.x or greater)"));
    levels.Add(_("256-bit AES (Acrobat X or greater)"));
    m_levelChoice = new wxChoice(box, ID_LEVEL_CHOICE, wxDefaultPosition, wxDefaultSize, levels);
    grid->Add(m_levelChoice, 0, wxRIGHT, 5);
    SetLabelFor(label, m_levelChoice);
    // "Select" says nothing of what is chosen; the group does.
    SetAccessibleName(m_levelChoice, NameWithContext(label->GetLabel(), box->GetLabel()));

    grid = AddGroup(this, top, ID_OPEN_GROUP, _("Open"), &box);
    // The two labels read the same, each with its own key.
    m_openPassword = AddPasswordField(box, grid, _("&Password:"), 5);

    grid = AddGroup(this, top, ID_PERMISSIONS_GROUP, _("Permissions"), &box);
    // The right border of 40 is the one the check boxes below use too.
    m_permissionsPassword = AddPasswordField(box, grid, _("P&assword:"), 40);
    // One mistyped letter would lock the user out of the document.
    m_showPasswords = new wxCheckBox(box, ID_SHOW_PASSWORDS, _("Sho&w passwords"));
    // An empty cell fills the label column, so the check box lands under the password field.
    grid->Add(0, 0);
    grid->Add(m_showPasswords, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 40);
    grid->Add(0, 0);
    grid->Add(new wxStaticText(box, wxID_ANY, _("Open Password cannot:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    // Box i stands for Permissions[i]; setting, reading and enabling the boxes all rely on this
    // shared index.
    for (size_t i = 0; i < PermissionCount; ++i)
    {
        // The label comes from a table instead of a literal, so it is looked up in the
        // translations at run time.
        m_permissionBoxes[i] = new wxCheckBox(box, wxID_ANY, wxGetTranslation(Permissions[i].label));
        grid->Add(0, 0);
        grid->Add(m_permissionBoxes[i], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 40);
    }

    AddSaveCancelRow(this, top);

    SetSizerAndFit(top);
    CentreOnParent();
    // Filled now as well as when shown: a dialog answered without being shown has its values too.
    TransferDataToWindow();
}

// Runs again when the dialog is shown, so anything put in through the setters before that is
// replaced by m_values. An inexact permissions value is no failure here, but a Save then stores
// the flags rebuilt from the ticks.
bool SecurityDialog::TransferDataToWindow()
{
    SetLevel(m_values.level);
    SetOpenPassword(m_values.openPassword);
    SetPermissionsPassword(m_values.permissionsPassword);
    SetPermissions(m_values.permissions);
    return true;
}

// Reviews the controls' current contents before m_values is touched, so a refused Save leaves the
// opening values whole.
bool SecurityDialog::TransferDataFromWindow()
{
    const PasswordReview review = ReviewPasswords(GetLevel(), GetOpenPassword(), GetPermissionsPassword());
    switch (review.verdict)
    {
    case PasswordVerdict::Accepted:
        break;
    case PasswordVerdict::SameSignificantPart:
        // Any answer but Yes goes back to the dialog with nothing stored.
        if (wxMessageBox(PasswordReviewMessage(review), _("ZAD Uzodave"), wxYES_NO | wxICON_QUESTION) != wxYES)
            return false;
        break;
    // Every verdict not named above refuses the Save, including one added to the enum later.
    default:
        ShowErrorBox(PasswordReviewMessage(review));
        return false;
    }

    m_values.level = GetLevel();
    m_values.openPassword = GetOpenPassword();
    m_values.permissionsPassword = GetPermissionsPassword();
    m_values.permissions = GetPermissions();
    return true;
}

// Selecting an entry from code sends no choice event, so OnLevelSelected does not run and the
// controls have to be updated here.
void SecurityDialog::SetLevel(SecurityLevel level)
{
    UpdateControlStates(level);
    m_levelChoice->SetSelection(SecurityLevelIndex(level));
}

// Follows the choice, not m_values.level, which changes only on a successful Save.
SecurityLevel SecurityDialog::GetLevel() const
{
    return SecurityLevelAt(m_levelChoice->GetSelection());
}

// ChangeValue, unlike SetValue, sends no text event.
void SecurityDialog::SetOpenPassword(const wxString& password)
{
    m_openPassword->ChangeValue(password);
}

void SecurityDialog::SetPermissionsPassword(const wxString& password)
{
    m_permissionsPassword->ChangeValue(password);
}

wxString SecurityDialog::GetOpenPassword() const
{
    return m_openPassword->GetValue();
}

wxString SecurityDialog::GetPermissionsPassword() const
{
    return m_permissionsPassword->GetValue();
}

// The boxes are set even when the decode is inexact; the return value is the caller's only sign of
// it.
bool SecurityDialog::SetPermissions(int32_t permissions)
{
    PermissionTicks ticks{};
    const bool exact = TicksFromPermissions(permissions, &ticks);
    for (size_t i = 0; i < PermissionCount; ++i)
        m_permissionBoxes[i]->SetValue(ticks[i]);
    return exact;
}

// GetTicks also reports boxes that are ticked but disabled; the level is passed along so that
// restrictions which do not count there stay out of the flags.
int32_t SecurityDialog::GetPermissions() const
{
    return PermissionsFromTicks(GetTicks(), GetLevel());
}

// Takes the level as an argument because SetLevel calls it before the choice has changed. Without
// encryption everything here is disabled; otherwise PermissionCounts decides box by box.
void SecurityDialog::UpdateControlStates(SecurityLevel level)
{
    const bool encrypted = IsEncryptedLevel(level);
    m_openPassword->Enable(encrypted);
    m_permissionsPassword->Enable(encrypted);
    m_showPasswords->Enable(encrypted);
    for (size_t i = 0; i < PermissionCount; ++i)
        m_permissionBoxes[i]->Enable(encrypted && PermissionCounts(i, level));
}

PermissionTicks SecurityDialog::GetTicks() const
{
    PermissionTicks ticks{};
    for (size_t i = 0; i < PermissionCount; ++i)
        ticks[i] = m_permissionBoxes[i]->IsChecked();
    return ticks;
}

// The user has already changed the selection, so only the enabled states need to follow.
void SecurityDialog::OnLevelSelected(wxCommandEvent& event)
{
    UpdateControlStates(SecurityLevelAt(event.GetSelection()));
}

// One box governs both fields, and its present state is applied to each.
void SecurityDialog::OnShowPasswords(wxCommandEvent&)
{
    for (wxTextCtrl* field : {m_openPassword, m_permissionsPassword})
        ShowPassword(field, m_showPasswords->IsChecked());
}
