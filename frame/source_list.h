// The source list: the files of the next merge, in order, as a native list.
#pragma once

#include <wx/dataview.h>
#include <wx/timer.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "core/list_history.h"
#include "document/input_inspection.h"
#include "merge/merge_request.h"
#include "merge/source_files.h"

class InspectionPool;
class PageCounter;
class SourceListModel;

class wxStaticText;

/// Sent by the list when files dropped on it were skipped, being neither PDF nor
/// PostScript: GetInt() tells how many, GetString() the first one's path.
wxDECLARE_EVENT(EVT_SOURCE_FILES_SKIPPED, wxCommandEvent);
/// Sent by the list whenever its files or its selection changed, so that the commands
/// that act on them can follow.
wxDECLARE_EVENT(EVT_SOURCE_LIST_CHANGED, wxCommandEvent);

/// The source list: one row per file with its name, page count (once known; until then
/// how far reading it is, and why there is none) with the pages chosen of it and their
/// turn, and folder;
/// keeps each full path as received, in the order the merge takes them. Duplicates are
/// allowed. Several rows can be selected; the commands act on the whole selection.
/// Every change of its files can be undone and redone.
/// A native GTK list, so that screen readers read it as a table of rows and cells.
class PDFQuormerListBox : public wxDataViewCtrl
{
public:
    enum Column
    {
        NameColumn,
        PagesColumn,
        FolderColumn,
        ColumnCount
    };

    /// The files are read on `pool`, which the merge shares.
    PDFQuormerListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                      std::shared_ptr<InspectionPool> pool);
    ~PDFQuormerListBox() override;

    /// Inserts files before entry `at` (at the end when `at` is past it); the selection stays
    /// with the files it was on.
    void InsertFiles(size_t at, const wxArrayString& paths);
    /// Removes the selected files and selects the file that took the first one's place
    /// (the last file when they were at the end); returns how many went.
    size_t RemoveSelectedFiles();
    void MoveSelectedUp();
    void MoveSelectedDown();
    /// Whether Move Up or Move Down would move anything: a selection not already at that end.
    bool CanMoveUp() const;
    bool CanMoveDown() const;
    /// Moves the selected entries together to the drop index `at` (counted before the move).
    void MoveSelectedTo(size_t at);
    /// Natural, case-insensitive order of the names; equal names keep their order.
    void SortByName();
    void RemoveAllFiles();
    /// Takes the newest change of the files back, or makes the newest undone one again;
    /// the selection is the one that went with it.
    void Undo();
    void Redo();
    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }
    wxArrayString GetFilePaths() const;
    const wxString& GetPath(size_t index) const { return m_entries[index].path; }
    unsigned int GetCount() const { return static_cast<unsigned int>(m_entries.size()); }

    /// The native list's item of a row.
    wxDataViewItem ItemAt(size_t row) const;

    /// The size the list needs to show `rows` rows, and names of ordinary length whole
    /// beside their page counts and folders.
    wxSize SizeForRows(int rows) const;

    /// The text the list shows in one cell.
    wxString GetCellText(size_t index, Column column) const;

    /// The page count of every entry with this path; a negative count means unknown.
    void SetPageCount(const wxString& path, int pages);
    /// What inspecting these files found, for every entry with their paths, with one
    /// repaint: the page counts to show, and what a merge need not read again.
    void SetInspections(const std::vector<std::pair<wxString, InputInspection>>& inspections);
    /// What the inspection found for each entry, in list order (nothing known while it has
    /// not been inspected).
    std::vector<InputInspection> GetInspections() const;
    /// The same in return, for a list that has not changed since: of `inspections`, in list
    /// order, only the entries at `rows` are taken (those a merge had to inspect again).
    void SetInspections(const std::vector<InputInspection>& inspections, const std::vector<size_t>& rows);
    /// The page count shown for entry `index`, negative while unknown.
    int GetPageCount(size_t index) const { return m_entries[index].inspection.pages; }
    const InputInspection& GetInspection(size_t index) const { return m_entries[index].inspection; }

    /// The pages chosen of each entry and their turn, in list order; they go with their
    /// entries wherever those move.
    std::vector<PageChoice> GetChoices() const;
    const PageChoice& GetChoice(size_t index) const { return m_entries[index].choice; }
    /// Gives the entries at `rows` (ascending) these choices, as one edit that can be undone.
    void SetChoices(const std::vector<size_t>& rows, const std::vector<PageChoice>& choices);
    /// What a screen reader is told of entry `index` on request.
    wxString GetRowDescription(size_t index) const;
    /// How long a file is read before its row says it is slow (SlowInspection unless a
    /// test shortens it).
    void SetSlowAfter(std::chrono::steady_clock::duration limit) { m_slowAfter = limit; }

    /// Selected entries, ascending.
    std::vector<size_t> GetSelections() const;
    /// Selects exactly these entries; the first becomes the current row and is shown.
    void SetSelections(const std::vector<size_t>& indices);

    /// The label that shows the total ("12 files, 148 pages"); kept current from now on.
    void SetTotalLabel(wxStaticText* label);
    wxStaticText* GetTotalLabel() const { return m_totalLabel; }
    wxString GetTotalText() const;

private:
    struct Entry
    {
        wxString path;
        wxString name;
        wxString folder;
        InputInspection inspection;
        PageChoice choice;
        SourceReading reading = SourceReading::Reading;
    };
    friend class SourceListModel;

    void ApplyReordering(const std::vector<size_t>& order, const std::vector<size_t>& selected);
    /// Keeps an edit for Undo, with the selection it had before.
    void Record(ListEdit<Entry> edit);
    /// Takes the newest edit back (`undo`) or makes the newest undone one again; returns the
    /// selection that went with it.
    std::vector<size_t> StepHistory(bool undo);
    /// After Undo or Redo: the list shows its files again, counts what it does not know yet
    /// and selects `selected`; of `unread`, the files no longer listed are not read on.
    void ShowRestored(const std::vector<size_t>& selected, const wxArrayString& unread);
    /// The paths of the entries not read yet.
    wxArrayString UnreadPaths() const;
    /// Of `paths`, those no longer listed are not read on.
    void ForgetUnlisted(const wxArrayString& paths);
    /// Marks the rows read for too long as slow; stops looking once every row is read.
    void OnSlowTimer(wxTimerEvent& event);
    /// The commands that act on the list follow its files and selection.
    void TellChanged();
    /// The folder column keeps a share of the width, the name column takes the rest.
    void FitColumns();
    /// Keeps what inspecting the file of `row` found; true when the count it shows changed.
    bool SetRowInspection(size_t row, const InputInspection& inspection);
    /// The rows were added or removed: the list shows the new count.
    void CountChanged();
    void UpdateTotal();
    /// Gives the current row's cells the full path as their description, and why the file
    /// has no page count, so a screen reader can tell it on request.
    void DescribeCurrentRow();

    static void OnNativeCursorChanged(void* view, void* list);
    void OnSelectionChanged(wxDataViewEvent& event);
    static void OnNativeSizeAllocated(void* view, void* allocation, void* list);
    /// Lets rows be dragged within the list and files be dropped between its rows.
    void EnableDragAndDrop(GtkWidget* view);
    void OnBeginDrag(wxDataViewEvent& event);
    void OnDropPossible(wxDataViewEvent& event);
    void OnDrop(wxDataViewEvent& event);
    void OnMotion(wxMouseEvent& event);

    std::vector<Entry> m_entries;
    ListHistory<Entry> m_history;
    wxObjectDataPtr<SourceListModel> m_model;
    std::unique_ptr<PageCounter> m_counter;
    /// Its own owner: its ticks go to the handler bound on it.
    wxTimer m_slowTimer;
    std::chrono::steady_clock::duration m_slowAfter = SlowInspection;
    long m_toolTipRow = -1;
    bool m_fitPending = false;
    wxStaticText* m_totalLabel = nullptr;

    wxDECLARE_CLASS(PDFQuormerListBox);
    wxDECLARE_EVENT_TABLE();
};
