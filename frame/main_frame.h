// The main window: the program's only top-level window and the values that govern a merge.
#pragma once

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <memory>
#include <vector>

#include "core/preferences.h"
#include "document/security.h"
#include "merge/merge_job.h"

class wxDataViewEvent;
class wxMessageDialog;
class wxTextCtrl;
class DesktopNotifier;
class MergeProgressPanel;
class PDFQuormerListBox;

/// The program's only top-level window. It holds the values that govern a merge;
/// the command handlers read and change them.
class PDFQuormerFrame : public wxFrame, public MergeListener
{
public:
    PDFQuormerFrame(const wxString& title, const wxPoint& pos, const wxSize& size);
    ~PDFQuormerFrame() override;

    PDFQuormerListBox* GetSourceList() const { return m_sourceList; }
    wxTextCtrl* GetDestinationFolderField() const { return m_destinationFolder; }
    wxTextCtrl* GetDestinationFileField() const { return m_destinationFile; }

    /// The working preferences, loaded from the settings file when the frame is built.
    Preferences& GetPreferences() { return m_preferences; }
    /// The document security chosen for the next merge; never stored.
    SecuritySettings& GetSecurity() { return m_security; }

    /// Adds the files a file dialog or a drop delivered, in that order.
    void AddSourceFiles(const wxArrayString& paths);
    /// Adds the PDF and PostScript files among those dropped or named on the command line,
    /// and says how many others were skipped.
    void AddOfferedFiles(const wxArrayString& paths);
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

    /// What Quorm hands the merge job from the list, the preferences and the security;
    /// Quorm adds the destination once it has checked it.
    MergeRequest BuildMergeRequest() const;

    /// True while a merge runs; the commands that change the job are off meanwhile.
    bool IsMerging() const;
    MergeProgressPanel* GetProgressPanel() const { return m_progress; }
    /// The job that runs the merges.
    MergeJob& GetMergeJob() { return *m_merge; }
    /// Ends a running merge without asking and closes the window (the program is told to stop).
    void ShutDown();

private:
    // Building and layout, keys and closing: main_frame.cpp.
    void BuildMenus();
    void BuildPanel();
    /// The size the window opens with when none is stored: the list shows several rows
    /// and names of ordinary length whole.
    wxSize FirstOpeningSize() const;
    void OnSize(wxSizeEvent& event);
    void OnShow(wxShowEvent& event);
    /// Raises the minimum size, and the size, to what shows the whole panel.
    void KeepPanelWhole();
    void OnCharHook(wxKeyEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    // The source list and destination commands: main_frame_files.cpp.
    void OnAddFiles(wxCommandEvent& event);
    void OnRemoveFile(wxCommandEvent& event);
    void OnRemoveAll(wxCommandEvent& event);
    void OnMoveUp(wxCommandEvent& event);
    void OnMoveDown(wxCommandEvent& event);
    void OnSortByName(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnSourceListChanged(wxCommandEvent& event);
    /// Shows, and announces to screen readers, how many files a removal took.
    void TellRemoved(size_t count);
    /// Whether a command has something to act on now (a selection to remove, room to move it).
    bool CommandApplies(int id) const;
    /// Enables each command that can act now; all that change the list are off while a merge runs.
    void EnableCommands();
    void OnSourceFilesSkipped(wxCommandEvent& event);
    /// Shows, and announces to screen readers, how many files were skipped and the first one's name.
    void TellSkippedFiles(size_t count, const wxString& firstPath);
    void OnBrowseDirectory(wxCommandEvent& event);
    void OnBrowseFilename(wxCommandEvent& event);

    // The pages of each file: main_frame_pages.cpp.
    void OnSelectPages(wxCommandEvent& event);
    void OnRotateRight(wxCommandEvent& event);
    void OnRotateLeft(wxCommandEvent& event);
    void OnSourceActivated(wxDataViewEvent& event);
    /// Asks which pages of the file at `row` to take; a file whose pages cannot be chosen
    /// (not read yet, damaged, locked) is refused with its name.
    void SelectPagesOf(size_t row);
    /// Turns the chosen pages of the selected files `step` quarter turns clockwise.
    void TurnSelected(int step);
    /// Whether pages can be chosen from every file at `rows`, and there is one.
    bool CanChoosePages(const std::vector<size_t>& rows) const;

    // The dialogs: main_frame_dialogs.cpp.
    void OnDocumentSecurity(wxCommandEvent& event);
    void OnPreferences(wxCommandEvent& event);
    void OnSelectLanguage(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);

    // The Quorm run: main_frame_merge.cpp.
    void OnQuorm(wxCommandEvent& event);
    void OnCancelMerge(wxCommandEvent& event);
    void OnMergeProgress(const MergeProgress& progress) override;
    void OnMergeFinished(const MergeResult& result) override;
    void OnMergeReplaced() override;
    LossyRewriteAnswer OnLossyRewrite(const wxString& report, bool canCopy) override;
    void ShowProgressRow(bool show);
    /// Asks whether to stop a running merge; true when there is none or the user agrees.
    bool MayStopMerge();
    /// Shows how a merge ended in the status bar and announces it to screen readers.
    void ShowOutcome(const wxString& text);
    /// Tells the desktop, and the status bar's description, which document a merge made.
    void TellResult(int pages);
    /// A button of the completion notice: "open" the document or "folder" to show it there.
    void OnNoticeAction(const wxString& key);

    // The viewer and the file manager: main_frame_viewer.cpp.
    void ShowInFolder(const wxString& path);

    Preferences m_preferences;
    SecuritySettings m_security;
    wxWindow* m_panel = nullptr;
    PDFQuormerListBox* m_sourceList = nullptr;
    wxTextCtrl* m_destinationFolder = nullptr;
    wxTextCtrl* m_destinationFile = nullptr;
    MergeProgressPanel* m_progress = nullptr;
    /// Reads the listed files for the list and the merge alike; its threads start with the first file.
    std::shared_ptr<InspectionPool> m_inspectionPool = std::make_shared<InspectionPool>();
    std::unique_ptr<MergeJob> m_merge;
    std::unique_ptr<DesktopNotifier> m_notifier;
    /// The document the newest completion notice names.
    wxString m_noticeResult;
    /// The question whether to stop a running merge, while it is shown.
    wxMessageDialog* m_stopQuestion = nullptr;
    /// The destination of the running merge, as typed (remembered) and as resolved (written).
    wxFileName m_mergeTyped;
    wxString m_mergeDestination;
    /// The control that had the focus when the merge started; it gets it back at the end.
    wxWeakRef<wxWindow> m_focusBeforeMerge;
    wxSize m_idleMinSize;

    wxDECLARE_CLASS(PDFQuormerFrame);
    wxDECLARE_EVENT_TABLE();
};
