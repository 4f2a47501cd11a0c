#pragma once

#include <wx/filename.h>
#include <wx/frame.h>

#include <memory>

#include "document/security.h"
#include "merge/merge_job.h"

class wxTextCtrl;
class MergeProgressPanel;
class PDFQuormerListBox;

/// The program's only top-level window. It holds the values that govern a merge;
/// the command handlers read and change them directly.
class PDFQuormerFrame : public wxFrame, public MergeListener
{
public:
    PDFQuormerFrame(const wxString& title, const wxPoint& pos, const wxSize& size);
    ~PDFQuormerFrame() override;

    PDFQuormerListBox* GetSourceList() const { return m_sourceList; }
    wxTextCtrl* GetDestinationFolderField() const { return m_destinationFolder; }
    wxTextCtrl* GetDestinationFileField() const { return m_destinationFile; }

    /// Adds the files a file dialog or a drop delivered, in that order.
    void AddSourceFiles(const wxArrayString& paths);
    /// Adds the files chosen in the Add Files dialog; the dialog opens in their folder next time.
    void AddChosenFiles(const wxArrayString& paths);
    /// Puts a folder chosen in the folder dialog into the folder field.
    void ApplyChosenFolder(const wxString& folder);
    /// Rewrites both destination fields from a file chosen in the save dialog.
    void ApplyChosenDestinationFile(const wxString& path);

    /// Starts the desktop's viewer on a file; true when a viewer process was started.
    bool OpenInViewer(const wxString& path);

    /// The 340x120 box centred on the frame that the About and Document Security
    /// dialogs start from, before they fit themselves to their content.
    wxRect InitialDialogRect() const;

    /// Shows the security level in the status bar's second field.
    void ShowSecurityStatus();

    /// True while a merge runs; the commands that change the job are off meanwhile.
    bool IsMerging() const;
    MergeProgressPanel* GetProgressPanel() const { return m_progress; }
    /// Ends a running merge without asking and closes the window (the program is told to stop).
    void ShutDown();

    // Working values, loaded from the settings file when the frame is built.
    wxString GhostscriptPath;
    wxString GhostscriptArgs;
    bool LeaveOpen = false;
    bool ResetSourceList = false;
    bool ResetSecurity = false;
    bool OpenFile = false;
    /// Gives the merged document one top-level bookmark per source file.
    bool BookmarkEachFile = false;
    SecuritySettings Security;

private:
    void BuildMenus();
    void BuildPanel();

    // Handlers of the list and destination commands live in main_frame.cpp;
    // OnQuorm in merge/quorm.cpp, OnPreferences, OnDocumentSecurity and OnAbout
    // next to their dialogs.
    void OnAddFiles(wxCommandEvent& event);
    void OnQuorm(wxCommandEvent& event);
    void OnBrowseDirectory(wxCommandEvent& event);
    void OnBrowseFilename(wxCommandEvent& event);
    void OnDocumentSecurity(wxCommandEvent& event);
    void OnPreferences(wxCommandEvent& event);
    void OnSelectLanguage(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnRemoveFile(wxCommandEvent& event);
    void OnRemoveAll(wxCommandEvent& event);
    void OnMoveUp(wxCommandEvent& event);
    void OnMoveDown(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnSortByName(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnCancelMerge(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    // The Quorm run, in frame/quorm.cpp.
    void OnMergeProgress(const MergeProgress& progress) override;
    void OnMergeFinished(const MergeResult& result) override;
    void EnableJobCommands(bool enable);
    void ShowProgressRow(bool show);
    /// Asks whether to stop a running merge; true when there is none or the user agrees.
    bool MayStopMerge();
    void OnSize(wxSizeEvent& event);
    void OnShow(wxShowEvent& event);
    /// Raises the minimum size, and the size, to what shows the whole panel.
    void KeepPanelWhole();

    wxWindow* m_panel = nullptr;
    PDFQuormerListBox* m_sourceList = nullptr;
    wxTextCtrl* m_destinationFolder = nullptr;
    wxTextCtrl* m_destinationFile = nullptr;
    MergeProgressPanel* m_progress = nullptr;
    std::unique_ptr<MergeJob> m_merge;
    /// The destination of the running merge, as typed (remembered) and as resolved (written).
    wxFileName m_mergeTyped;
    wxString m_mergeDestination;
    wxSize m_idleMinSize;

    wxDECLARE_CLASS(PDFQuormerFrame);
    wxDECLARE_EVENT_TABLE();
};
