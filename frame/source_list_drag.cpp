// The source list's drags and drops, and the full path under the pointer.
#include <wx/dataobj.h>

#include <gtk/gtk.h>

#include "frame/drop_target.h"
#include "frame/source_list.h"
#include "frame/source_list_model.h"
#include "merge/source_files.h"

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

void PDFQuormerListBox::EnableDragAndDrop(GtkWidget* view)
{
    EnableDragSource(SourceEntriesData().GetFormat());
    // Moved rows and files from a file manager; wx would offer only one of the two.
    const wxString entriesFormat = SourceEntriesData().GetFormat().GetId();
    const wxScopedCharBuffer entries = entriesFormat.utf8_str();
    GtkTargetEntry targets[] = {{const_cast<gchar*>(entries.data()), GTK_TARGET_SAME_APP, 0},
                                {const_cast<gchar*>("text/uri-list"), 0, 1}};
    gtk_tree_view_enable_model_drag_dest(GTK_TREE_VIEW(view), targets, G_N_ELEMENTS(targets), GDK_ACTION_COPY);
    g_signal_connect(view, "drag-motion", G_CALLBACK(OnDragMotion), nullptr);
    g_signal_connect(view, "drag-drop", G_CALLBACK(OnDragDrop), nullptr);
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
