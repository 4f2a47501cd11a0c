// The main window's page commands: Select Pages and the quarter turns of the selected files.
#include "frame/main_frame.h"

#include <wx/dataview.h>

#include <gtk/gtk.h>

#include "controls/error_box.h"
#include "dialogs/select_pages_dialog.h"
#include "frame/source_list.h"
#include "merge/page_choices.h"
#include "merge/source_files.h"

// Lets the user choose pages and turn them for files in the source list. The menu command and the
// activation of a row both end in SelectPagesOf, and the two rotate commands in TurnSelected. Each
// reads a file's PageChoice from the list, changes one part of it and hands it back through
// SetChoices. Files whose inspection does not allow a choice are left alone, and so is everything
// while a merge runs.
bool PDFQuormerFrame::CanChoosePages(const std::vector<size_t>& rows) const
{
    if (rows.empty())
        return false;
    for (const size_t row : rows)
        if (!PagesCanBeChosen(m_sourceList->GetInspection(row)))
            return false;
    return true;
}

void PDFQuormerFrame::OnSelectPages(wxCommandEvent&)
{
    const std::vector<size_t> selected = m_sourceList->GetSelections();
    if (selected.size() == 1)
        SelectPagesOf(selected.front());
}

void PDFQuormerFrame::SelectPagesOf(size_t row)
{
    if (IsMerging() || row >= m_sourceList->GetCount())
        return;
    // Path and inspection are kept as copies, because the list can change while the dialog is
    // open; the path later proves that the row still holds the same file.
    const wxString path = m_sourceList->GetPath(row);
    const InputInspection inspection = m_sourceList->GetInspection(row);
    if (!PagesCanBeChosen(inspection))
    {
        // TRANSLATORS: a file's full path, then why it cannot be read ("is damaged", "needs a password")
        ShowErrorBox(wxString::Format(_("No pages can be chosen from \"%s\": the file %s."), ShownPath(path),
                                      NoPageChoiceReason(inspection)));
        return;
    }
    PageChoice choice = m_sourceList->GetChoice(row);
    wxString pages;
    {
        SelectPagesDialog dialog(this, SourceDisplayName(path), inspection.pages, choice.pages);
        if (dialog.ShowModal() != wxID_OK)
            return;
        pages = dialog.GetPages();
    }
    // Files dropped meanwhile may have moved the row.
    if (row >= m_sourceList->GetCount() || m_sourceList->GetPath(row) != path || pages == choice.pages)
        return;
    // Only the pages are replaced, so quarter turns already set for the file survive.
    choice.pages = pages;
    m_sourceList->SetChoices({row}, {choice});
}

void PDFQuormerFrame::OnRotateRight(wxCommandEvent&)
{
    TurnSelected(1);
}

void PDFQuormerFrame::OnRotateLeft(wxCommandEvent&)
{
    TurnSelected(-1);
}

void PDFQuormerFrame::TurnSelected(int step)
{
    const std::vector<size_t> selected = m_sourceList->GetSelections();
    // All or nothing: one selected file without choosable pages stops the turn for the others too.
    if (IsMerging() || !CanChoosePages(selected))
        return;
    std::vector<PageChoice> choices;
    for (const size_t row : selected)
    {
        PageChoice choice = m_sourceList->GetChoice(row);
        choice.quarterTurns = TurnedBy(choice.quarterTurns, step);
        choices.push_back(choice);
    }
    // Entry i of choices belongs to row i of selected, and one call hands over the whole turn.
    m_sourceList->SetChoices(selected, choices);
}

void PDFQuormerFrame::OnSourceActivated(wxDataViewEvent& event)
{
    const wxDataViewItem item = event.GetItem();
    if (!item.IsOk())
        return;
    // Enter opens it wherever the row's cursor is; a double click only on the Pages cell.
    bool byKey = false;
    // GTK returns a copy that must be freed, or null when no event is being handled; then only the
    // column test decides.
    if (GdkEvent* current = gtk_get_current_event())
    {
        byKey = current->type == GDK_KEY_PRESS;
        gdk_event_free(current);
    }
    if (!byKey && event.GetColumn() != PDFQuormerListBox::PagesColumn)
        return;
    // The event names an item, not a row, so the list is searched for its current position.
    for (size_t row = 0; row < m_sourceList->GetCount(); ++row)
        if (m_sourceList->ItemAt(row) == item)
        {
            SelectPagesOf(row);
            return;
        }
}
