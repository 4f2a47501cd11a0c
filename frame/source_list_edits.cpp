// The source list's edits that can be undone: moves, sorting, removing all, page choices, and undo itself.
#include <numeric>

#include "frame/source_list.h"
#include "frame/source_list_model.h"
#include "merge/source_files.h"

namespace
{
// Here `order[n]` is the old row that ends up at place n, so {0, 1, 2} moves nothing while {1, 0,
// 2} swaps the first two. An empty order counts as identity.
bool IsIdentity(const std::vector<size_t>& order)
{
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] != i)
            return false;
    return true;
}
} // namespace

bool PDFQuormerListBox::CanMoveUp() const
{
    const std::vector<size_t> selected = GetSelections();
    // Relies on GetSelections giving rows in ascending order: with rows 0 and 2 selected, the
    // front is 0 and the selection cannot go up.
    return !selected.empty() && selected.front() > 0;
}

bool PDFQuormerListBox::CanMoveDown() const
{
    const std::vector<size_t> selected = GetSelections();
    return !selected.empty() && selected.back() + 1 < m_entries.size();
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

// `at` is a place between rows, counted before the move, from 0 up to the number of entries;
// OnDrop passes that number for a drop below the last row.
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
    // For the names "b", "a" the order is {1, 0}. If "b" was selected at row 0, the loop below
    // finds it at n = 1 and selects row 1.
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
    // An order that moves nothing leaves no undo step, but the selection passed in is still set at
    // the end.
    if (!IsIdentity(order))
    {
        ListEdit<Entry> edit;
        edit.kind = ListEdit<Entry>::Kind::Reorder;
        edit.order = order;
        // Read before SetSelections below replaces it, or undo would bring back the wrong rows.
        edit.selectedBefore = GetSelections();
        edit.selectedAfter = selected;
        Record(std::move(edit));
    }
    ReorderRows(m_entries, order);
    // The rows stay, only what they show changes: the focus and a screen reader's place in
    // the list stay where they were.
    for (size_t row = 0; row < order.size(); ++row)
        if (order[row] != row)
            m_model->RowChanged(static_cast<unsigned>(row));
    // The same row may now show another file. Forgetting the row makes OnMotion set the tooltip
    // again when the pointer next moves over a row.
    m_toolTipRow = -1;
    SetSelections(selected);
}

void PDFQuormerListBox::RemoveAllFiles()
{
    if (m_entries.empty())
        return;
    ListEdit<Entry> edit;
    edit.kind = ListEdit<Entry>::Kind::Remove;
    edit.rows.resize(m_entries.size());
    // Each removed entry is paired with its old row, so three entries give the rows 0, 1, 2.
    std::iota(edit.rows.begin(), edit.rows.end(), size_t(0));
    edit.selectedBefore = GetSelections();
    // Must come before the swap, which hands all entries to the edit and leaves the list empty.
    const wxArrayString unread = UnreadPaths();
    edit.entries.swap(m_entries);
    ForgetUnlisted(unread);
    Record(std::move(edit));
    CountChanged();
    TellChanged();
}

void PDFQuormerListBox::Undo()
{
    if (!m_history.CanUndo())
        return;
    // Taken before the step changes the entries, so ShowRestored can compare the list with what
    // was unread until then.
    const wxArrayString unread = UnreadPaths();
    ShowRestored(StepHistory(true), unread);
}

void PDFQuormerListBox::Redo()
{
    if (!m_history.CanRedo())
        return;
    const wxArrayString unread = UnreadPaths();
    ShowRestored(StepHistory(false), unread);
}

// Takes one step back or forward and returns the rows to select. Callers check CanUndo or CanRedo
// first, since the next edit is read without a check.
std::vector<size_t> PDFQuormerListBox::StepHistory(bool undo)
{
    const ListEdit<Entry>& next = undo ? m_history.NextUndo() : m_history.NextRedo();
    // A changed choice comes back with what is known of its file now, not what was then.
    std::vector<std::pair<size_t, Entry>> known;
    // Only a change of choices leaves every file on its row, so only then can what is saved by row
    // number be put back by it after the step.
    if (next.kind == ListEdit<Entry>::Kind::Change)
        for (const size_t row : next.rows)
            if (row < m_entries.size())
                known.emplace_back(row, m_entries[row]);
    std::vector<size_t> selected = undo ? m_history.Undo(m_entries) : m_history.Redo(m_entries);
    for (auto& [row, entry] : known)
    {
        // The history brings back whole entries, including an inspection that may be older than
        // the current one; only the choice is meant to go back.
        m_entries[row].inspection = std::move(entry.inspection);
        m_entries[row].reading = entry.reading;
    }
    return selected;
}

std::vector<PageChoice> PDFQuormerListBox::GetChoices() const
{
    std::vector<PageChoice> choices;
    choices.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        choices.push_back(entry.choice);
    return choices;
}

// Pairs rows[i] with choices[i]; what one list has beyond the other is ignored, and so are rows
// past the end.
void PDFQuormerListBox::SetChoices(const std::vector<size_t>& rows, const std::vector<PageChoice>& choices)
{
    ListEdit<Entry> edit;
    edit.kind = ListEdit<Entry>::Kind::Change;
    edit.selectedBefore = GetSelections();
    edit.selectedAfter = edit.selectedBefore;
    for (size_t i = 0; i < rows.size() && i < choices.size(); ++i)
    {
        const size_t row = rows[i];
        if (row >= m_entries.size())
            continue;
        edit.rows.push_back(row);
        // Copied before the new choice is set, so the edit holds what undo has to restore.
        edit.entries.push_back(m_entries[row]);
        m_entries[row].choice = choices[i];
        m_model->RowChanged(static_cast<unsigned>(row));
    }
    if (edit.rows.empty())
        return;
    Record(std::move(edit));
    UpdateTotal();
    TellChanged();
}

void PDFQuormerListBox::Record(ListEdit<Entry> edit)
{
    m_history.Record(std::move(edit));
}
