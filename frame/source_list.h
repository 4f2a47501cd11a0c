#pragma once

#include <wx/listctrl.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "document/input_inspection.h"

class PageCounter;

class wxStaticText;

/// The source list: one row per file with its name, page count (once known) and folder;
/// keeps each full path as received, in the order the merge takes them. Duplicates are
/// allowed. Several rows can be selected; the commands act on the whole selection.
class PDFQuormerListBox : public wxListCtrl
{
public:
    PDFQuormerListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    ~PDFQuormerListBox() override;

    void AddFile(const wxString& path);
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

    /// The page count of every entry with this path; a negative count means unknown.
    void SetPageCount(const wxString& path, int pages);
    /// What inspecting these files found, for every entry with their paths, with one
    /// repaint: the page counts to show, and what a merge need not read again.
    void SetInspections(const std::vector<std::pair<wxString, InputInspection>>& inspections);
    /// What the inspection found for each entry, in list order (nothing known while it has
    /// not been inspected); the same in return, for a list that has not changed since.
    std::vector<InputInspection> GetInspections() const;
    void SetInspections(const std::vector<InputInspection>& inspections);
    /// The page count shown for entry `index`, negative while unknown.
    int GetPageCount(size_t index) const { return m_entries[index].inspection.pages; }

    /// Selected entries, ascending.
    std::vector<size_t> GetSelections() const;
    /// Selects exactly these entries and shows the first of them.
    void SetSelections(const std::vector<size_t>& indices);

    /// Where files dropped at this point of the rows' window would go.
    size_t DropIndexAt(const wxPoint& point) const;
    /// Shows the line where dropped files would go, before entry `at`.
    void ShowDropMarker(size_t at);
    void HideDropMarker();
    /// Scrolls one row when a drag nears the top or bottom edge of the rows' window,
    /// so a drop can reach any place of a long list.
    void ScrollNearEdge(const wxPoint& point);
    /// The drop index the marker shows, or -1 while none is shown.
    long GetDropMarkerIndex() const;
    /// The marker line itself, a child of the rows' window.
    wxWindow* GetDropMarker() const { return m_dropMarker; }
    /// The window that shows the rows; it receives the mouse and the drops.
    wxWindow* GetRowsWindow() const { return GetTargetWindow(); }

    /// The label that shows the total ("12 files, 148 pages"); kept current from now on.
    void SetTotalLabel(wxStaticText* label);
    wxStaticText* GetTotalLabel() const { return m_totalLabel; }
    wxString GetTotalText() const;

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    struct Entry
    {
        wxString path;
        wxString name;
        wxString folder;
        InputInspection inspection;
    };

    std::unique_ptr<PageCounter> m_counter;

    void ApplyReordering(const std::vector<size_t>& order, const std::vector<size_t>& selected);
    void EntriesChanged();
    void PageCountsChanged();
    void OnBeginDrag(wxListEvent& event);
    void OnRowsMotion(wxMouseEvent& event);

    std::vector<Entry> m_entries;
    wxWindow* m_dropMarker = nullptr;
    long m_dropMarkerIndex = -1;
    long m_toolTipRow = -1;
    wxStaticText* m_totalLabel = nullptr;

    wxDECLARE_CLASS(PDFQuormerListBox);
    wxDECLARE_EVENT_TABLE();
};
