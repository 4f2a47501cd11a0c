// The source list: its rows, its commands, its drags and drops, and what it tells screen readers.
#include "frame/source_list.h"

#include <wx/dataobj.h>
#include <wx/stattext.h>

#include <wx/settings.h>

#include <gtk/gtk.h>

#include <cstring>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "frame/drop_target.h"
#include "frame/source_list_model.h"
#include "merge/page_choices.h"
#include "merge/inspection_pool.h"
#include "merge/page_counter.h"
#include "merge/source_files.h"

wxIMPLEMENT_CLASS(PDFQuormerListBox, wxDataViewCtrl);

wxBEGIN_EVENT_TABLE(PDFQuormerListBox, wxDataViewCtrl)
    EVT_DATAVIEW_ITEM_BEGIN_DRAG(wxID_ANY, PDFQuormerListBox::OnBeginDrag)
    EVT_DATAVIEW_ITEM_DROP_POSSIBLE(wxID_ANY, PDFQuormerListBox::OnDropPossible)
    EVT_DATAVIEW_ITEM_DROP(wxID_ANY, PDFQuormerListBox::OnDrop)
    EVT_DATAVIEW_SELECTION_CHANGED(wxID_ANY, PDFQuormerListBox::OnSelectionChanged)
    EVT_MOTION(PDFQuormerListBox::OnMotion)
wxEND_EVENT_TABLE()

namespace
{

// What a name and a folder of ordinary length look like, for the width the list opens with.
const char OrdinaryName[] = "Meeting minutes 2024-11-05 (draft 2).pdf";
const char OrdinaryFolder[] = "/home/user/Documents/Reports";
const char WidestPages[] = "0000";
// Room a cell gives its text on either side, and the list's frame.
const int CellPadding = 12;
const int ListFrame = 4;
/// How often the rows still being read are looked at, to tell the slow ones.
const int SlowLookMs = 1000;

using PathSet = std::unordered_set<wxString, wxStringHash, wxStringEqual>;

} // namespace

wxDEFINE_EVENT(EVT_SOURCE_FILES_SKIPPED, wxCommandEvent);
wxDEFINE_EVENT(EVT_SOURCE_LIST_CHANGED, wxCommandEvent);

PDFQuormerListBox::PDFQuormerListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     std::shared_ptr<InspectionPool> pool)
    : wxDataViewCtrl(parent, id, pos, size, wxDV_MULTIPLE, wxDefaultValidator, "PDFQuormerListBox"),
      m_model(new SourceListModel(*this)),
      m_counter(std::make_unique<PageCounter>(std::move(pool),
                                              [this](const PageCounter::Counts& counts) { SetInspections(counts); }))
{
    m_slowTimer.Bind(wxEVT_TIMER, &PDFQuormerListBox::OnSlowTimer, this);
    AssociateModel(m_model.get());
    AppendTextColumn(_("Name"), NameColumn, wxDATAVIEW_CELL_INERT, FromDIP(60), wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
    AppendTextColumn(_("Pages"), PagesColumn, wxDATAVIEW_CELL_INERT, -1, wxALIGN_RIGHT, 0);
    AppendTextColumn(_("Folder"), FolderColumn, wxDATAVIEW_CELL_INERT, FromDIP(60), wxALIGN_LEFT,
                     wxDATAVIEW_COL_RESIZABLE);
    // A name is read from its start (the full path shows on pointing at it); a folder's
    // end tells where the file lies.
    GetColumn(NameColumn)->GetRenderer()->EnableEllipsize(wxELLIPSIZE_END);
    GetColumn(FolderColumn)->GetRenderer()->EnableEllipsize(wxELLIPSIZE_START);

    GtkWidget* view = GtkGetTreeView();
    EnableDragAndDrop(view);
    g_signal_connect(view, "cursor-changed", G_CALLBACK(&PDFQuormerListBox::OnNativeCursorChanged), this);
    // The rows' width is known only once GTK has given it, which the window is not told of.
    g_signal_connect(view, "size-allocate", G_CALLBACK(&PDFQuormerListBox::OnNativeSizeAllocated), this);
}

PDFQuormerListBox::~PDFQuormerListBox()
{
    g_signal_handlers_disconnect_by_data(GtkGetTreeView(), this);
}

wxDataViewItem PDFQuormerListBox::ItemAt(size_t row) const
{
    return m_model->GetItem(static_cast<unsigned>(row));
}

wxSize PDFQuormerListBox::SizeForRows(int rows) const
{
    GtkWidget* view = const_cast<PDFQuormerListBox*>(this)->GtkGetTreeView();
    auto* name = GTK_TREE_VIEW_COLUMN(GetColumn(NameColumn)->GetGtkHandle());
    int header = 0;
    if (GtkWidget* button = gtk_tree_view_column_get_button(name))
        gtk_widget_get_preferred_height(button, nullptr, &header);
    int rowHeight = GetCharHeight();
    if (GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(name)))
    {
        gtk_cell_renderer_get_preferred_height(GTK_CELL_RENDERER(cells->data), view, nullptr, &rowHeight);
        g_list_free(cells);
    }
    int separator = 0;
    gtk_widget_style_get(view, "vertical-separator", &separator, nullptr);
    const int width = GetTextExtent(OrdinaryName).x + GetTextExtent(_("Pages") + WidestPages).x
                      + GetTextExtent(OrdinaryFolder).x + 3 * 2 * CellPadding
                      + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) + ListFrame;
    return wxSize(width, header + rows * (rowHeight + separator) + ListFrame);
}

void PDFQuormerListBox::FitColumns()
{
    GtkAllocation rows;
    gtk_widget_get_allocation(GtkGetTreeView(), &rows);
    const int available = rows.width - GetColumn(PagesColumn)->GetWidth();
    // The folder gets what a usual one needs, but never the larger part: the name tells the
    // file. Neither gets narrower than its title. Both widths are set here: GTK would share
    // out the width of expanding columns only when the list's own width changes.
    auto least = [this](Column column) {
        return std::max(FromDIP(60), GetTextExtent(GetColumn(column)->GetTitle()).x + 2 * CellPadding);
    };
    const int wanted = GetTextExtent(OrdinaryFolder).x + 2 * CellPadding;
    const int folder = std::max(least(FolderColumn), std::min(wanted, available * 2 / 5));
    const int name = std::max(least(NameColumn), available - folder);
    for (const auto& [column, width] : {std::pair(NameColumn, name), std::pair(FolderColumn, folder)})
        if (GetColumn(column)->GetWidth() != width)
            GetColumn(column)->SetWidth(width);
}

wxString PDFQuormerListBox::GetCellText(size_t index, Column column) const
{
    if (index >= m_entries.size())
        return wxString();
    const Entry& entry = m_entries[index];
    switch (column)
    {
    case NameColumn:
        return entry.name;
    case PagesColumn:
        return SourcePagesText(entry.reading, entry.inspection, entry.choice);
    case FolderColumn:
        return entry.folder;
    case ColumnCount:
        break;
    }
    return wxString();
}

void PDFQuormerListBox::InsertFiles(size_t at, const wxArrayString& paths)
{
    if (paths.empty())
        return;
    at = std::min(at, m_entries.size());
    std::vector<Entry> added;
    added.reserve(paths.size());
    for (const auto& path : paths)
        added.push_back(Entry{path, SourceDisplayName(path), SourceFolder(path), InputInspection(), PageChoice(),
                              SourceReading::Reading});
    ListEdit<Entry> edit;
    edit.kind = ListEdit<Entry>::Kind::Insert;
    edit.rows.resize(added.size());
    std::iota(edit.rows.begin(), edit.rows.end(), at);
    edit.selectedBefore = GetSelections();
    // The selection is kept by index: the selected files keep it at their new places.
    std::vector<size_t> selected = edit.selectedBefore;
    for (auto& k : selected)
        if (k >= at)
            k += added.size();
    edit.selectedAfter = selected;
    Record(std::move(edit));
    m_entries.insert(m_entries.begin() + at, added.begin(), added.end());
    // The counts fill in as they are known; the rows show at once.
    m_counter->Count(paths);
    if (!m_slowTimer.IsRunning())
        m_slowTimer.Start(SlowLookMs);
    CountChanged();
    SetSelections(selected);
}

size_t PDFQuormerListBox::RemoveSelectedFiles()
{
    const std::vector<size_t> selected = GetSelections();
    if (selected.empty())
        return 0;
    ListEdit<Entry> edit;
    edit.kind = ListEdit<Entry>::Kind::Remove;
    edit.rows = selected;
    edit.selectedBefore = selected;
    edit.entries = RemoveRows(m_entries, selected);
    wxArrayString unread;
    for (const Entry& entry : edit.entries)
        if (entry.reading != SourceReading::Read)
            unread.Add(entry.path);
    ForgetUnlisted(unread);
    // The file that took the first one's place keeps the keyboard's place in the list, so
    // the next key acts on what the user sees selected.
    if (!m_entries.empty())
        edit.selectedAfter.push_back(std::min(selected.front(), m_entries.size() - 1));
    const std::vector<size_t> next = edit.selectedAfter;
    Record(std::move(edit));
    CountChanged();
    SetSelections(next);
    return selected.size();
}

void PDFQuormerListBox::ShowRestored(const std::vector<size_t>& selected, const wxArrayString& unread)
{
    ForgetUnlisted(unread);
    CountChanged();
    // A file may have come back before its count arrived; the count is asked again.
    const wxArrayString uncounted = UnreadPaths();
    if (!uncounted.empty())
    {
        m_counter->Count(uncounted);
        if (!m_slowTimer.IsRunning())
            m_slowTimer.Start(SlowLookMs);
    }
    SetSelections(selected);
}

wxArrayString PDFQuormerListBox::UnreadPaths() const
{
    wxArrayString unread;
    for (const Entry& entry : m_entries)
        if (entry.reading != SourceReading::Read)
            unread.Add(entry.path);
    return unread;
}

void PDFQuormerListBox::ForgetUnlisted(const wxArrayString& paths)
{
    if (paths.empty())
        return;
    PathSet listed;
    for (const Entry& entry : m_entries)
        listed.insert(entry.path);
    wxArrayString gone;
    for (const wxString& path : paths)
        if (!listed.count(path))
            gone.Add(path);
    // A slow file that left the list no longer holds up a reading thread.
    if (!gone.empty())
        m_counter->Forget(gone);
}

void PDFQuormerListBox::OnSlowTimer(wxTimerEvent&)
{
    const wxArrayString slow = m_counter->ReadingLongerThan(m_slowAfter);
    const PathSet slowPaths(slow.begin(), slow.end());
    bool unread = false;
    for (size_t row = 0; row < m_entries.size(); ++row)
    {
        Entry& entry = m_entries[row];
        if (entry.reading == SourceReading::Read)
            continue;
        unread = true;
        const SourceReading now = slowPaths.count(entry.path) ? SourceReading::ReadingSlowly : SourceReading::Reading;
        if (now == entry.reading)
            continue;
        entry.reading = now;
        m_model->RowChanged(static_cast<unsigned>(row));
    }
    if (!unread)
        m_slowTimer.Stop();
    DescribeCurrentRow();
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
    for (size_t row = 0; row < m_entries.size(); ++row)
    {
        const auto found = byPath.find(m_entries[row].path);
        if (found != byPath.end())
            changed = SetRowInspection(row, *found->second) || changed;
    }
    if (changed)
    {
        UpdateTotal();
        // Whether pages can be chosen from a selected file may have changed with it.
        TellChanged();
        DescribeCurrentRow();
    }
}

bool PDFQuormerListBox::SetRowInspection(size_t row, const InputInspection& inspection)
{
    Entry& entry = m_entries[row];
    const wxString before = GetCellText(row, PagesColumn);
    entry.inspection = inspection;
    entry.reading = SourceReading::Read;
    const bool shown = GetCellText(row, PagesColumn) != before;
    if (shown)
    {
        // The whole row: a changed value alone is only redrawn, and the accessibility bus
        // would go on reading the old count.
        m_model->RowChanged(static_cast<unsigned>(row));
    }
    return shown;
}

std::vector<InputInspection> PDFQuormerListBox::GetInspections() const
{
    std::vector<InputInspection> inspections;
    inspections.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        inspections.push_back(entry.inspection);
    return inspections;
}

void PDFQuormerListBox::SetInspections(const std::vector<InputInspection>& inspections, const std::vector<size_t>& rows)
{
    bool changed = false;
    for (const size_t row : rows)
    {
        if (row < inspections.size() && row < m_entries.size())
            changed = SetRowInspection(row, inspections[row]) || changed;
    }
    if (changed)
    {
        UpdateTotal();
        TellChanged();
        DescribeCurrentRow();
    }
}

void PDFQuormerListBox::SetPageCount(const wxString& path, int pages)
{
    // A count given by hand says nothing about the file's state.
    InputInspection inspection;
    inspection.pages = pages;
    SetInspections({{path, inspection}});
}

std::vector<size_t> PDFQuormerListBox::GetSelections() const
{
    wxDataViewItemArray items;
    wxDataViewCtrl::GetSelections(items);
    std::vector<size_t> selected;
    selected.reserve(items.size());
    for (const wxDataViewItem& item : items)
        selected.push_back(m_model->GetRow(item));
    std::sort(selected.begin(), selected.end());
    return selected;
}

void PDFQuormerListBox::SetSelections(const std::vector<size_t>& indices)
{
    wxDataViewItemArray items;
    for (size_t k : indices)
        if (k < m_entries.size())
            items.Add(m_model->GetItem(static_cast<unsigned>(k)));
    wxDataViewCtrl::SetSelections(items);
    if (!items.empty())
    {
        SetCurrentItem(items.front());
        EnsureVisible(items.front());
    }
    DescribeCurrentRow();
    TellChanged();
}

void PDFQuormerListBox::TellChanged()
{
    wxCommandEvent changed(EVT_SOURCE_LIST_CHANGED, GetId());
    changed.SetEventObject(this);
    ProcessWindowEvent(changed);
}

void PDFQuormerListBox::OnSelectionChanged(wxDataViewEvent& event)
{
    event.Skip();
    TellChanged();
}

void PDFQuormerListBox::OnNativeSizeAllocated(void*, void*, void* list)
{
    auto* self = static_cast<PDFQuormerListBox*>(list);
    // Columns resized while GTK hands out the width would upset that distribution.
    if (!self->m_fitPending)
    {
        self->m_fitPending = true;
        self->CallAfter([self] {
            self->m_fitPending = false;
            self->FitColumns();
        });
    }
}

void PDFQuormerListBox::SetTotalLabel(wxStaticText* label)
{
    m_totalLabel = label;
    UpdateTotal();
}

wxString PDFQuormerListBox::GetTotalText() const
{
    // The pages the merge takes: the chosen ones; a blank page added after an odd file is not counted.
    long pages = 0;
    bool allKnown = true;
    for (const auto& entry : m_entries)
    {
        const int chosen = ChosenPageCount(entry.choice, entry.inspection.pages);
        if (chosen < 0)
            allKnown = false;
        else
            pages += chosen;
    }
    return SourceTotalText(m_entries.size(), pages, allKnown);
}

void PDFQuormerListBox::CountChanged()
{
    // The row under the pointer may hold another file now.
    m_toolTipRow = -1;
    m_model->Reset(static_cast<unsigned>(m_entries.size()));
    UpdateTotal();
}

void PDFQuormerListBox::UpdateTotal()
{
    if (!m_totalLabel)
        return;
    const wxString total = GetTotalText();
    if (m_totalLabel->GetLabel() != total)
        m_totalLabel->SetLabel(total);
}

wxString PDFQuormerListBox::GetRowDescription(size_t index) const
{
    if (index >= m_entries.size())
        return wxString();
    const Entry& entry = m_entries[index];
    return SourceRowDescription(entry.path, entry.reading, entry.inspection);
}

void PDFQuormerListBox::DescribeCurrentRow()
{
    const wxDataViewItem current = GetCurrentItem();
    if (!current.IsOk())
        return;
    const unsigned row = m_model->GetRow(current);
    if (row >= m_entries.size())
        return;
    AtkObject* table = gtk_widget_get_accessible(GtkGetTreeView());
    if (!table || !ATK_IS_TABLE(table))
        return;
    // The buffer may point into the string, which must outlive it.
    const wxString text = GetRowDescription(row);
    const wxScopedCharBuffer description = text.utf8_str();
    for (int column = 0; column < ColumnCount; ++column)
    {
        if (AtkObject* cell = atk_table_ref_at(ATK_TABLE(table), static_cast<gint>(row), column))
        {
            // Each change is told on the bus; the slow look's ticks must not repeat it.
            const gchar* told = atk_object_get_description(cell);
            if (!told || strcmp(told, description.data()) != 0)
                atk_object_set_description(cell, description.data());
            g_object_unref(cell);
        }
    }
}

void PDFQuormerListBox::OnNativeCursorChanged(void*, void* list)
{
    static_cast<PDFQuormerListBox*>(list)->DescribeCurrentRow();
}
