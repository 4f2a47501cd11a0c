// The Preferences dialog: Ghostscript's path and argument template, the merge method and the seven options.
#pragma once

#include <wx/dialog.h>

#include "core/preferences.h"

class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

/// Edits the Ghostscript executable, the argument template, the merge method and the
/// seven options.
/// It never touches the settings file: the frame stores what a Save hands back.
class PreferencesDialog : public wxDialog
{
public:
    PreferencesDialog(wxWindow* parent, const Preferences& values);

    /// Shows the values; the reset boxes are enabled only while leave-open is ticked.
    bool TransferDataToWindow() override;
    /// Save is refused while the path field names no existing file.
    bool Validate() override;
    /// Takes what the controls show, the path as its parts put it back together.
    bool TransferDataFromWindow() override;

    /// The values the dialog opened with; after a successful Save, the saved ones.
    const Preferences& GetValues() const { return m_values; }

    /// Takes a path chosen in the Browse dialog: an existing file goes into the path
    /// field, anything else is refused with the error box.
    void ApplyBrowsedPath(const wxString& path);

    wxTextCtrl* GetPathField() const { return m_pathField; }
    wxTextCtrl* GetArgumentsField() const { return m_argumentsField; }
    wxCheckBox* GetLeaveOpenBox() const { return m_leaveOpen; }
    wxCheckBox* GetResetSourceListBox() const { return m_resetSourceList; }
    wxCheckBox* GetResetSecurityBox() const { return m_resetSecurity; }
    wxCheckBox* GetOpenFileBox() const { return m_openFile; }
    wxCheckBox* GetBookmarkEachFileBox() const { return m_bookmarkEachFile; }
    wxCheckBox* GetWarnLossyRewriteBox() const { return m_warnLossyRewrite; }
    wxCheckBox* GetPadOddFilesBox() const { return m_padOddFiles; }
    wxRadioButton* GetGhostscriptMethodButton() const { return m_ghostscriptMethod; }
    wxRadioButton* GetCopyMethodButton() const { return m_copyMethod; }

private:
    void OnBrowseGhostscript(wxCommandEvent& event);
    void OnDefaults(wxCommandEvent& event);
    void OnLeaveOpenClicked(wxCommandEvent& event);

    void EnableResetBoxes(bool enable);

    Preferences m_values;
    wxTextCtrl* m_pathField = nullptr;
    wxTextCtrl* m_argumentsField = nullptr;
    wxCheckBox* m_leaveOpen = nullptr;
    wxCheckBox* m_resetSourceList = nullptr;
    wxCheckBox* m_resetSecurity = nullptr;
    wxCheckBox* m_openFile = nullptr;
    wxCheckBox* m_bookmarkEachFile = nullptr;
    wxCheckBox* m_warnLossyRewrite = nullptr;
    wxCheckBox* m_padOddFiles = nullptr;
    wxRadioButton* m_ghostscriptMethod = nullptr;
    wxRadioButton* m_copyMethod = nullptr;

    wxDECLARE_EVENT_TABLE();
};
