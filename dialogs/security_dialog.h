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
    SecurityDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    /// Enables the controls for a level, then selects it.
    void SetLevel(int32_t level);
    int32_t GetLevel() const;

    void SetOpenPassword(const wxString& password);
    void SetPermissionsPassword(const wxString& password);
    wxString GetOpenPassword() const;
    wxString GetPermissionsPassword() const;

    /// Ticks the restrictions a flags value names; false when it does not decode exactly.
    bool SetPermissions(int32_t permissions);
    /// The flags for the ticked restrictions; the last four count only at 128-bit.
    int32_t GetPermissions() const;

    /// The Ghostscript switches for what the dialog shows now.
    wxString BuildSwitches() const;

    /// Passwords and the first four restrictions need encryption, the last four 128-bit.
    /// Ticks and texts stay as they are.
    void UpdateControlStates(int32_t level);

    wxChoice* GetLevelChoice() const { return m_levelChoice; }
    wxTextCtrl* GetOpenPasswordField() const { return m_openPassword; }
    wxTextCtrl* GetPermissionsPasswordField() const { return m_permissionsPassword; }
    wxCheckBox* GetPermissionBox(size_t index) const { return m_permissionBoxes[index]; }

private:
    void OnLevelSelected(wxCommandEvent& event);

    PermissionTicks GetTicks() const;

    wxChoice* m_levelChoice = nullptr;
    wxTextCtrl* m_openPassword = nullptr;
    wxTextCtrl* m_permissionsPassword = nullptr;
    std::array<wxCheckBox*, PermissionCount> m_permissionBoxes{};

    wxDECLARE_EVENT_TABLE();
};
