#pragma once

#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;

/// Edits the Ghostscript executable, the argument template and the four options.
/// It never touches the settings file: the frame stores what a Save returns.
class PreferencesDialog : public wxDialog
{
public:
    PreferencesDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      long style = wxDEFAULT_DIALOG_STYLE);

    /// Shows `ghostscriptPath` and `ghostscriptArgs` in their fields, then runs modally.
    int ShowModal() override;
    /// Save is refused while the path field names no existing file.
    bool Validate() override;

    wxString GetGhostscriptPath() const { return ghostscriptPath; }
    wxString GetGhostscriptArgs() const { return ghostscriptArgs; }

    /// Ticks the option boxes; the reset boxes are enabled only while leave-open is ticked.
    void SetOptions(bool leaveOpen, bool resetSourceList, bool resetSecurity, bool openFile);
    bool GetLeaveOpen() const;
    bool GetResetSourceList() const;
    bool GetResetSecurity() const;
    bool GetOpenFile() const;
    void SetBookmarkEachFile(bool bookmarkEachFile);
    bool GetBookmarkEachFile() const;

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

    /// Shown when the dialog opens; after a successful Save, the validated values.
    wxString ghostscriptPath;
    wxString ghostscriptArgs;

private:
    void OnBrowseGhostscript(wxCommandEvent& event);
    void OnDefaults(wxCommandEvent& event);
    void OnLeaveOpenClicked(wxCommandEvent& event);

    void EnableResetBoxes(bool enable);

    wxTextCtrl* m_pathField = nullptr;
    wxTextCtrl* m_argumentsField = nullptr;
    wxCheckBox* m_leaveOpen = nullptr;
    wxCheckBox* m_resetSourceList = nullptr;
    wxCheckBox* m_resetSecurity = nullptr;
    wxCheckBox* m_openFile = nullptr;
    wxCheckBox* m_bookmarkEachFile = nullptr;

    wxDECLARE_EVENT_TABLE();
};
