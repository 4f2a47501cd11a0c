// The Document Security dialog: level, passwords and restrictions.
#pragma once

#include <wx/dialog.h>

#include <array>
#include <cstdint>

#include "document/security.h"

class wxCheckBox;
class wxChoice;
class wxTextCtrl;

/// Edits the document security: level, both passwords and the restrictions.
class SecurityDialog : public wxDialog
{
public:
    /// Starts from `pos` and `size`, then fits its content and centres on the parent.
    SecurityDialog(wxWindow* parent, const SecuritySettings& values, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);

    /// Shows the values; restrictions the flags do not name exactly are shown as near as they go.
    bool TransferDataToWindow() override;
    /// Takes what the controls show. Refuses passwords the level cannot use, and asks when
    /// the open password would also lift the restrictions; the dialog then stays open.
    bool TransferDataFromWindow() override;
    /// The values the dialog opened with; after a Save, the saved ones.
    const SecuritySettings& GetValues() const { return m_values; }

    /// Enables the controls for a level, then selects it.
    void SetLevel(SecurityLevel level);
    SecurityLevel GetLevel() const;

    void SetOpenPassword(const wxString& password);
    void SetPermissionsPassword(const wxString& password);
    wxString GetOpenPassword() const;
    wxString GetPermissionsPassword() const;

    /// Ticks the restrictions a flags value names; false when it does not decode exactly.
    bool SetPermissions(int32_t permissions);
    /// The flags for the ticked restrictions that count at the chosen level.
    int32_t GetPermissions() const;

    /// Passwords and the first four restrictions need encryption, the others a level at
    /// which they count. Ticks and texts stay as they are.
    void UpdateControlStates(SecurityLevel level);

    wxChoice* GetLevelChoice() const { return m_levelChoice; }
    wxTextCtrl* GetOpenPasswordField() const { return m_openPassword; }
    wxTextCtrl* GetPermissionsPasswordField() const { return m_permissionsPassword; }
    wxCheckBox* GetPermissionBox(size_t index) const { return m_permissionBoxes[index]; }
    wxCheckBox* GetShowPasswordsBox() const { return m_showPasswords; }

private:
    void OnLevelSelected(wxCommandEvent& event);
    void OnShowPasswords(wxCommandEvent& event);

    PermissionTicks GetTicks() const;

    SecuritySettings m_values;
    wxChoice* m_levelChoice = nullptr;
    wxTextCtrl* m_openPassword = nullptr;
    wxTextCtrl* m_permissionsPassword = nullptr;
    wxCheckBox* m_showPasswords = nullptr;
    std::array<wxCheckBox*, PermissionCount> m_permissionBoxes{};

    wxDECLARE_EVENT_TABLE();
};
