// The source list: its rows, its commands, its drags and drops, and what it tells screen readers.
#include "frame/source_list.h"

#include <wx/dataobj.h>
#include <wx/stattext.h>

#include <gtk/gtk.h>

#include <unordered_map>

#include "frame/drop_target.h"
#include "merge/page_counter.h"
#include "merge/source_files.h"

/// What the native list asks for: the cells of the entries, by row.
class SourceListModel : public wxDataViewVirtualListModel
{
public:
    explicit SourceListModel(const PDFQuormerListBox& list) : m_list(list) {}

    void GetValueByRow(wxVariant& value, unsigned row, unsigned column) const override
    {
        value = m_list.GetCellText(row, static_cast<PDFQuormerListBox::Column>(column));
    }

    bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }

private:
    const PDFQuormerListBox& m_list;
};

wxIMPLEMENT_CLASS(PDFQuormerListBox, wxDataViewCtrl);

wxBEGIN_EVENT_TABLE(PDFQuormerListBox, wxDataViewCtrl)
    EVT_DATAVIEW_ITEM_BEGIN_DRAG(wxID_ANY, PDFQuormerListBox::OnBeginDrag)
    EVT_DATAVIEW_ITEM_DROP_POSSIBLE(wxID_ANY, PDFQuormerListBox::OnDropPossible)
    EVT_DATAVIEW_ITEM_DROP(wxID_ANY, PDFQuormerListBox::OnDrop)
    EVT_MOTION(PDFQuormerListBox::OnMotion)
wxEND_EVENT_TABLE()

namespace
{
/// A flat list has no "into a row": a drop on a row's upper half goes before it, on its
/// lower half after it, and the line between the rows shows where.
void DropBetweenRows(GtkTreeView* view)
{
    GtkTreePath* path = nullptr;
    GtkTreeViewDropPosition position = GTK_TREE_VIEW_DROP_BEFORE;
    gtk_tree_view_get_drag_dest_row(view, &path, &position);
    if (!path)
        return;
    if (position == GTK_TREE_VIEW_DROP_INTO_OR_BEFORE)
        gtk_tree_view_set_drag_dest_row(view, path, GTK_TREE_VIEW_DROP_BEFORE);
    else if (position == GTK_TREE_VIEW_DROP_INTO_OR_AFTER)
        gtk_tree_view_set_drag_dest_row(view, path, GTK_TREE_VIEW_DROP_AFTER);
    gtk_tree_path_free(path);
}

gboolean DropBetweenRowsWhenIdle(gpointer view)
{
    DropBetweenRows(GTK_TREE_VIEW(view));
    return G_SOURCE_REMOVE;
}

gboolean OnDragMotion(GtkWidget* view, GdkDragContext*, gint, gint, guint, gpointer)
{
    // GTK picks the drop place after this handler; corrected before the list is drawn again.
    g_idle_add_full(G_PRIORITY_HIGH_IDLE, DropBetweenRowsWhenIdle, g_object_ref(view), g_object_unref);
    return FALSE;
}

gboolean OnDragDrop(GtkWidget* view, GdkDragContext*, gint, gint, guint, gpointer)
{
    DropBetweenRows(GTK_TREE_VIEW(view));
    return FALSE;
}
} // namespace

wxDEFINE_EVENT(EVT_SOURCE_FILES_SKIPPED, wxCommandEvent);

PDFQuormerListBox::PDFQuormerListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxDataViewCtrl(parent, id, pos, size, wxDV_MULTIPLE, wxDefaultValidator, "PDFQuormerListBox"),
      m_model(new SourceListModel(*this))
{
    AssociateModel(m_model.get());
    AppendTextColumn(_("Name"), NameColumn, wxDATAVIEW_CELL_INERT, FromDIP(60), wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
    AppendTextColumn(_("Pages"), PagesColumn, wxDATAVIEW_CELL_INERT, -1, wxALIGN_RIGHT, 0);
    AppendTextColumn(_("Folder"), FolderColumn, wxDATAVIEW_CELL_INERT, FromDIP(60), wxALIGN_LEFT,
                     wxDATAVIEW_COL_RESIZABLE);
    // The name's end tells a file, the folder's end where it lies.
    GetColumn(NameColumn)->GetRenderer()->EnableEllipsize(wxELLIPSIZE_MIDDLE);
    GetColumn(FolderColumn)->GetRenderer()->EnableEllipsize(wxELLIPSIZE_START);
    // Name and Folder share whatever width the window gives the list.
    for (int column : {NameColumn, FolderColumn})
        gtk_tree_view_column_set_expand(GTK_TREE_VIEW_COLUMN(GetColumn(column)->GetGtkHandle()), TRUE);

    GtkWidget* view = GtkGetTreeView();
    EnableDragSource(SourceEntriesData().GetFormat());
    // Moved rows and files from a file manager; wx would offer only one of the two.
    const wxString entriesFormat = SourceEntriesData().GetFormat().GetId();
    const wxScopedCharBuffer entries = entriesFormat.utf8_str();
    GtkTargetEntry targets[] = {{const_cast<gchar*>(entries.data()), GTK_TARGET_SAME_APP, 0},
                                {const_cast<gchar*>("text/uri-list"), 0, 1}};
    gtk_tree_view_enable_model_drag_dest(GTK_TREE_VIEW(view), targets, G_N_ELEMENTS(targets), GDK_ACTION_COPY);
    g_signal_connect(view, "drag-motion", G_CALLBACK(OnDragMotion), nullptr);
    g_signal_connect(view, "drag-drop", G_CALLBACK(OnDragDrop), nullptr);
    g_signal_connect(view, "cursor-changed", G_CALLBACK(&PDFQuormerListBox::OnNativeCursorChanged), this);
}

PDFQuormerListBox::~PDFQuormerListBox()
{
    g_signal_handlers_disconnect_by_data(GtkGetTreeView(), this);
}

wxDataViewItem PDFQuormerListBox::ItemAt(size_t row) const
{
    return m_model->GetItem(static_cast<unsigned>(row));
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
        return entry.inspection.pages < 0 ? wxString() : wxString::Format("%d", entry.inspection.pages);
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
        added.push_back(Entry{path, SourceDisplayName(path), SourceFolder(path), InputInspection()});
    // The selection is kept by index: the selected files keep it at their new places.
    std::vector<size_t> selected = GetSelections();
    for (auto& k : selected)
        if (k >= at)
            k += added.size();
    m_entries.insert(m_entries.begin() + at, added.begin(), added.end());
    // The counts fill in as they are known; the rows show at once.
    if (!m_counter)
        m_counter =
            std::make_unique<PageCounter>([this](const PageCounter::Counts& counts) { SetInspections(counts); });
    m_counter->Count(paths);
    CountChanged();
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
    CountChanged();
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
    // The rows stay, only what they show changes: the focus and a screen reader's place in
    // the list stay where they were.
    for (size_t row = 0; row < order.size(); ++row)
        if (order[row] != row)
            m_model->RowChanged(static_cast<unsigned>(row));
    m_toolTipRow = -1;
    SetSelections(selected);
}

void PDFQuormerListBox::RemoveAllFiles()
{
    if (m_entries.empty())
        return;
    m_entries.clear();
    CountChanged();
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
        UpdateTotal();
}

bool PDFQuormerListBox::SetRowInspection(size_t row, const InputInspection& inspection)
{
    const bool shown = m_entries[row].inspection.pages != inspection.pages;
    m_entries[row].inspection = inspection;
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
        UpdateTotal();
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
}

void PDFQuormerListBox::SetTotalLabel(wxStaticText* label)
{
    m_totalLabel = label;
    UpdateTotal();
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

void PDFQuormerListBox::CountChanged()
{
    // The row under the pointer may hold another file now.
    m_toolTipRow = -1;
    m_model->Reset(static_cast<unsigned>(m_entries.size()));
    UpdateTotal();
}

void PDFQuormerListBox::UpdateTotal()
{
    if (m_totalLabel)
        m_totalLabel->SetLabel(GetTotalText());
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
    const wxScopedCharBuffer path = m_entries[row].path.utf8_str();
    for (int column = 0; column < ColumnCount; ++column)
    {
        if (AtkObject* cell = atk_table_ref_at(ATK_TABLE(table), static_cast<gint>(row), column))
        {
            atk_object_set_description(cell, path.data());
            g_object_unref(cell);
        }
    }
}

void PDFQuormerListBox::OnNativeCursorChanged(void*, void* list)
{
    static_cast<PDFQuormerListBox*>(list)->DescribeCurrentRow();
}

void PDFQuormerListBox::OnBeginDrag(wxDataViewEvent& event)
{
    if (GetSelections().empty())
    {
        event.Veto();
        return;
    }
    // The drag carries only who started it; the rows that move are the selected ones.
    event.SetDataObject(new SourceEntriesData);
}

void PDFQuormerListBox::OnDropPossible(wxDataViewEvent& event)
{
    // While a merge runs the list is off: its files are the merge's.
    if (!IsEnabled())
        event.Veto();
}

void PDFQuormerListBox::OnDrop(wxDataViewEvent& event)
{
    if (!IsEnabled())
    {
        event.Veto();
        return;
    }
    const wxDataViewItem before = event.GetItem();
    const size_t at = before.IsOk() ? m_model->GetRow(before) : m_entries.size();
    if (event.GetDataFormat() == SourceEntriesData().GetFormat())
    {
        SourceEntriesData entries;
        entries.SetData(event.GetDataSize(), event.GetDataBuffer());
        if (!entries.IsFromThisProcess())
        {
            event.Veto();
            return;
        }
        MoveSelectedTo(at);
        return;
    }
    wxFileDataObject files;
    if (!files.SetData(event.GetDataSize(), event.GetDataBuffer()))
    {
        event.Veto();
        return;
    }
    const wxArrayString offered = files.GetFilenames();
    InsertFiles(at, DroppableSources(offered));
    const wxArrayString skipped = SkippedSources(offered);
    if (skipped.empty())
        return;
    wxCommandEvent told(EVT_SOURCE_FILES_SKIPPED, GetId());
    told.SetEventObject(this);
    told.SetInt(static_cast<int>(skipped.size()));
    told.SetString(skipped[0]);
    ProcessWindowEvent(told);
}

void PDFQuormerListBox::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    wxDataViewItem item;
    wxDataViewColumn* column = nullptr;
    HitTest(event.GetPosition(), item, column);
    const long row = item.IsOk() ? static_cast<long>(m_model->GetRow(item)) : -1;
    if (row == m_toolTipRow)
        return;
    m_toolTipRow = row;
    // The full path tells apart files whose names and folders look alike.
    SetToolTip(row < 0 || static_cast<size_t>(row) >= m_entries.size() ? wxString() : m_entries[row].path);
}
