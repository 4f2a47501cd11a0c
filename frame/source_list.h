// The source list: the files of the next merge, in order, as a native list.
#pragma once

#include <wx/dataview.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "document/input_inspection.h"

class PageCounter;
class SourceListModel;

class wxStaticText;

/// Sent by the list when files dropped on it were skipped, being neither PDF nor
/// PostScript: GetInt() tells how many, GetString() the first one's path.
wxDECLARE_EVENT(EVT_SOURCE_FILES_SKIPPED, wxCommandEvent);

/// The source list: one row per file with its name, page count (once known) and folder;
/// keeps each full path as received, in the order the merge takes them. Duplicates are
/// allowed. Several rows can be selected; the commands act on the whole selection.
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

    PDFQuormerListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    ~PDFQuormerListBox() override;

    /// Inserts files before entry `at` (at the end when `at` is past it); the selection stays
    /// with the files it was on.
    void InsertFiles(size_t at, const wxArrayString& paths);
    void RemoveSelectedFiles();
    void MoveSelectedUp();
    void MoveSelectedDown();
    /// Moves the selected entries together to the drop index `at` (counted before the move).
    void MoveSelectedTo(size_t at);
    /// Natural, case-insensitive order of the names; equal names keep their order.
    void SortByName();
    void RemoveAllFiles();
    wxArrayString GetFilePaths() const;
    unsigned int GetCount() const { return static_cast<unsigned int>(m_entries.size()); }

    /// The native list's item of a row.
    wxDataViewItem ItemAt(size_t row) const;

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
    };
    friend class SourceListModel;

    void ApplyReordering(const std::vector<size_t>& order, const std::vector<size_t>& selected);
    /// Keeps what inspecting the file of `row` found; true when the count it shows changed.
    bool SetRowInspection(size_t row, const InputInspection& inspection);
    /// The rows were added or removed: the list shows the new count.
    void CountChanged();
    void UpdateTotal();
    /// Gives the current row's cells the full path as their description, so a screen
    /// reader can tell it on request.
    void DescribeCurrentRow();

    static void OnNativeCursorChanged(void* view, void* list);
    void OnBeginDrag(wxDataViewEvent& event);
    void OnDropPossible(wxDataViewEvent& event);
    void OnDrop(wxDataViewEvent& event);
    void OnMotion(wxMouseEvent& event);

    std::vector<Entry> m_entries;
    wxObjectDataPtr<SourceListModel> m_model;
    std::unique_ptr<PageCounter> m_counter;
    long m_toolTipRow = -1;
    wxStaticText* m_totalLabel = nullptr;

    wxDECLARE_CLASS(PDFQuormerListBox);
    wxDECLARE_EVENT_TABLE();
};
