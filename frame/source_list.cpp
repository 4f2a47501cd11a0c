#include "frame/source_list.h"

#include <wx/dnd.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include <unordered_map>

#include "frame/drop_target.h"
#include "frame/page_counter.h"
#include "frame/source_files.h"

wxIMPLEMENT_CLASS(PDFQuormerListBox, wxListCtrl);

wxBEGIN_EVENT_TABLE(PDFQuormerListBox, wxListCtrl)
    EVT_LIST_BEGIN_DRAG(wxID_ANY, PDFQuormerListBox::OnBeginDrag)
wxEND_EVENT_TABLE()

namespace
{
enum Column
{
    NameColumn,
    PagesColumn,
    FolderColumn
};

const int DropMarkerThickness = 2;
} // namespace

PDFQuormerListBox::PDFQuormerListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    // Virtual: thousands of files show at once, the rows are drawn from m_entries on demand.
    : wxListCtrl(parent, id, pos, size, wxLC_REPORT | wxLC_VIRTUAL, wxDefaultValidator, "PDFQuormerListBox")
{
    AppendColumn(_("Name"), wxLIST_FORMAT_LEFT, FromDIP(160));
    AppendColumn(_("Pages"), wxLIST_FORMAT_RIGHT, FromDIP(50));
    AppendColumn(_("Folder"), wxLIST_FORMAT_LEFT, FromDIP(240));

    m_dropMarker = new wxWindow(GetRowsWindow(), wxID_ANY, wxDefaultPosition, wxSize(1, DropMarkerThickness));
    m_dropMarker->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    m_dropMarker->Hide();
    SetDropTarget(new SourceListDropTarget(this));
    GetRowsWindow()->Bind(wxEVT_MOTION, &PDFQuormerListBox::OnRowsMotion, this);
}

wxString PDFQuormerListBox::OnGetItemText(long item, long column) const
{
    if (item < 0 || static_cast<size_t>(item) >= m_entries.size())
        return wxString();
    const Entry& entry = m_entries[item];
    switch (column)
    {
    case NameColumn:
        return entry.name;
    case PagesColumn:
        return entry.inspection.pages < 0 ? wxString() : wxString::Format("%d", entry.inspection.pages);
    case FolderColumn:
        return entry.folder;
    }
    return wxString();
}

PDFQuormerListBox::~PDFQuormerListBox() = default;

void PDFQuormerListBox::AddFile(const wxString& path)
{
    InsertFiles(m_entries.size(), wxArrayString(1, &path));
}

void PDFQuormerListBox::InsertFiles(size_t at, const wxArrayString& paths)
{
    if (paths.empty())
        return;
    at = std::min(at, m_entries.size());
    std::vector<Entry> added;
    added.reserve(paths.size());
    for (const auto& path : paths)
        added.push_back(Entry{path, SourceDisplayName(path), SourceFolder(path), InputInspection()});
    // The rows' selection is kept by index: the selected files keep it at their new places.
    std::vector<size_t> selected = GetSelections();
    for (auto& k : selected)
        if (k >= at)
            k += added.size();
    m_entries.insert(m_entries.begin() + at, added.begin(), added.end());
    // The counts fill in as they are known; the rows show at once.
    if (!m_counter)
        m_counter = std::make_unique<PageCounter>([this](const PageCounter::Counts& counts) { SetInspections(counts); });
    m_counter->Count(paths);
    EntriesChanged();
    SetSelections(selected);
}

void PDFQuormerListBox::RemoveSelectedFiles()
{
    const std::vector<size_t> selected = GetSelections();
    if (selected.empty())
        return;
    std::vector<Entry> kept;
    kept.reserve(m_entries.size() - selected.size());
    size_t next = 0;
    for (size_t k = 0; k < m_entries.size(); ++k)
    {
        if (next < selected.size() && selected[next] == k)
            ++next;
        else
            kept.push_back(std::move(m_entries[k]));
    }
    m_entries.swap(kept);
    EntriesChanged();
    SetSelections({});
}

void PDFQuormerListBox::MoveSelectedUp()
{
    const Reordering moved = MoveSelectionBy(m_entries.size(), GetSelections(), -1);
    ApplyReordering(moved.order, moved.selected);
}

void PDFQuormerListBox::MoveSelectedDown()
{
    const Reordering moved = MoveSelectionBy(m_entries.size(), GetSelections(), +1);
    ApplyReordering(moved.order, moved.selected);
}

void PDFQuormerListBox::MoveSelectedTo(size_t at)
{
    const Reordering moved = MoveSelectionTo(m_entries.size(), GetSelections(), at);
    ApplyReordering(moved.order, moved.selected);
}

void PDFQuormerListBox::SortByName()
{
    std::vector<wxString> names;
    names.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        names.push_back(entry.name);
    const std::vector<size_t> order = NaturalOrder(names);
    // The selection follows its files to their new places.
    std::vector<bool> wasSelected(m_entries.size(), false);
    for (size_t k : GetSelections())
        wasSelected[k] = true;
    std::vector<size_t> selected;
    for (size_t n = 0; n < order.size(); ++n)
        if (wasSelected[order[n]])
            selected.push_back(n);
    ApplyReordering(order, selected);
}

void PDFQuormerListBox::ApplyReordering(const std::vector<size_t>& order, const std::vector<size_t>& selected)
{
    std::vector<Entry> reordered;
    reordered.reserve(order.size());
    for (size_t k : order)
        reordered.push_back(m_entries[k]);
    m_entries.swap(reordered);
    EntriesChanged();
    SetSelections(selected);
}

void PDFQuormerListBox::RemoveAllFiles()
{
    if (m_entries.empty())
        return;
    m_entries.clear();
    EntriesChanged();
}

wxArrayString PDFQuormerListBox::GetFilePaths() const
{
    wxArrayString paths;
    paths.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        paths.Add(entry.path);
    return paths;
}

void PDFQuormerListBox::SetInspections(const std::vector<std::pair<wxString, InputInspection>>& inspections)
{
    std::unordered_map<wxString, const InputInspection*, wxStringHash, wxStringEqual> byPath;
    for (const auto& [path, inspection] : inspections)
        byPath[path] = &inspection;
    bool changed = false;
    for (auto& entry : m_entries)
    {
        const auto found = byPath.find(entry.path);
        if (found == byPath.end())
            continue;
        changed = changed || entry.inspection.pages != found->second->pages;
        entry.inspection = *found->second;
    }
    if (changed)
        PageCountsChanged();
}

std::vector<InputInspection> PDFQuormerListBox::GetInspections() const
{
    std::vector<InputInspection> inspections;
    inspections.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        inspections.push_back(entry.inspection);
    return inspections;
}

void PDFQuormerListBox::SetInspections(const std::vector<InputInspection>& inspections)
{
    bool changed = false;
    for (size_t i = 0; i < inspections.size() && i < m_entries.size(); ++i)
    {
        changed = changed || m_entries[i].inspection.pages != inspections[i].pages;
        m_entries[i].inspection = inspections[i];
    }
    if (changed)
        PageCountsChanged();
}

void PDFQuormerListBox::SetPageCount(const wxString& path, int pages)
{
    // A count given by hand says nothing about the file's state.
    InputInspection inspection;
    inspection.pages = pages;
    SetInspections({{path, inspection}});
}

void PDFQuormerListBox::PageCountsChanged()
{
    Refresh();
    if (m_totalLabel)
        m_totalLabel->SetLabel(GetTotalText());
}

std::vector<size_t> PDFQuormerListBox::GetSelections() const
{
    std::vector<size_t> selected;
    for (long k = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); k != -1;
         k = GetNextItem(k, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.push_back(static_cast<size_t>(k));
    return selected;
}

void PDFQuormerListBox::SetSelections(const std::vector<size_t>& indices)
{
    // Item -1 stands for every item of the control.
    if (!m_entries.empty())
        SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    for (size_t k : indices)
        SetItemState(static_cast<long>(k), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    if (!indices.empty())
    {
        SetItemState(static_cast<long>(indices.front()), wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        EnsureVisible(static_cast<long>(indices.front()));
    }
}

size_t PDFQuormerListBox::DropIndexAt(const wxPoint& point) const
{
    int flags = 0;
    const long row = HitTest(point, flags);
    if (row < 0 || static_cast<size_t>(row) >= m_entries.size())
        return DropIndex(-1, false, m_entries.size());
    wxRect rect;
    GetItemRect(row, rect);
    // Item rectangles count from the control's top, the point from the rows' window.
    const int top = rect.y - GetRowsWindow()->GetPosition().y;
    return DropIndex(row, point.y >= top + rect.height / 2, m_entries.size());
}

void PDFQuormerListBox::ShowDropMarker(size_t at)
{
    at = std::min(at, m_entries.size());
    int y = 0;
    if (!m_entries.empty())
    {
        wxRect rect;
        const long row = static_cast<long>(at < m_entries.size() ? at : m_entries.size() - 1);
        GetItemRect(row, rect);
        y = rect.y - GetRowsWindow()->GetPosition().y + (at < m_entries.size() ? 0 : rect.height);
    }
    const int width = GetRowsWindow()->GetClientSize().x;
    m_dropMarker->SetSize(0, std::max(0, y - DropMarkerThickness / 2), width, DropMarkerThickness);
    m_dropMarker->Show();
    m_dropMarker->Raise();
    m_dropMarkerIndex = static_cast<long>(at);
}

void PDFQuormerListBox::ScrollNearEdge(const wxPoint& point)
{
    if (m_entries.empty())
        return;
    wxRect rect;
    GetItemRect(GetTopItem(), rect);
    const int edge = std::max(rect.height, 1);
    if (point.y < edge)
        ScrollList(0, -edge);
    else if (point.y > GetRowsWindow()->GetClientSize().y - edge)
        ScrollList(0, edge);
}

void PDFQuormerListBox::HideDropMarker()
{
    m_dropMarker->Hide();
    m_dropMarkerIndex = -1;
}

long PDFQuormerListBox::GetDropMarkerIndex() const
{
    return m_dropMarkerIndex;
}

void PDFQuormerListBox::SetTotalLabel(wxStaticText* label)
{
    m_totalLabel = label;
    m_totalLabel->SetLabel(GetTotalText());
}

wxString PDFQuormerListBox::GetTotalText() const
{
    long pages = 0;
    bool allKnown = true;
    for (const auto& entry : m_entries)
    {
        if (entry.inspection.pages < 0)
            allKnown = false;
        else
            pages += entry.inspection.pages;
    }
    return SourceTotalText(m_entries.size(), pages, allKnown);
}

void PDFQuormerListBox::EntriesChanged()
{
    // The row under the pointer may hold another file now.
    m_toolTipRow = -1;
    SetItemCount(static_cast<long>(m_entries.size()));
    Refresh();
    if (m_totalLabel)
        m_totalLabel->SetLabel(GetTotalText());
}

void PDFQuormerListBox::OnBeginDrag(wxListEvent&)
{
    if (GetSelections().empty())
        return;
    SourceEntriesData data;
    wxDropSource source(data, this);
    source.DoDragDrop(wxDrag_DefaultMove);
    HideDropMarker();
}

void PDFQuormerListBox::OnRowsMotion(wxMouseEvent& event)
{
    event.Skip();
    int flags = 0;
    long row = HitTest(event.GetPosition(), flags);
    if (row >= static_cast<long>(m_entries.size()))
        row = -1;
    if (row == m_toolTipRow)
        return;
    m_toolTipRow = row;
    // The full path tells apart files whose names and short folders look alike.
    GetRowsWindow()->SetToolTip(row < 0 ? wxString() : m_entries[row].path);
}
