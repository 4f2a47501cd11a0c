// The undo and redo history of an ordered list's edits: insertions, removals, reorderings, changes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

/// One edit of an ordered list, kept so that it can be undone and redone.
template <class Entry>
struct ListEdit
{
    enum class Kind
    {
        Insert,
        Remove,
        Reorder,
        /// Entries changed in place.
        Change
    };
    Kind kind = Kind::Insert;
    /// Insert: the rows the entries hold after the edit; Remove: the rows they held before it;
    /// Change: the rows changed. Ascending, one per entry.
    std::vector<size_t> rows;
    /// Remove: the entries taken out. Insert: none are needed until it is undone, which
    /// takes them from the list. Change: the entries as they were before (after Undo: as
    /// they are after the edit).
    std::vector<Entry> entries;
    /// Reorder: the entry at row i after the edit was at row order[i] before it.
    std::vector<size_t> order;
    /// The selection before the edit (shown again by Undo) and after it (shown by Redo).
    std::vector<size_t> selectedBefore;
    std::vector<size_t> selectedAfter;
};

/// Puts `entries` at `rows` (the rows they take afterwards, ascending).
template <class Entry>
void InsertRows(std::vector<Entry>& list, const std::vector<size_t>& rows, const std::vector<Entry>& entries)
{
    // Ascending final rows: each insertion lands where the ones before it left room.
    for (size_t i = 0; i < rows.size() && i < entries.size(); ++i)
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(rows[i], list.size())), entries[i]);
}

/// Takes the entries at `rows` (ascending) out of the list and returns them in order.
template <class Entry>
std::vector<Entry> RemoveRows(std::vector<Entry>& list, const std::vector<size_t>& rows)
{
    std::vector<Entry> removed;
    std::vector<Entry> kept;
    removed.reserve(rows.size());
    kept.reserve(list.size() - std::min(list.size(), rows.size()));
    size_t next = 0;
    for (size_t k = 0; k < list.size(); ++k)
    {
        if (next < rows.size() && rows[next] == k)
        {
            removed.push_back(std::move(list[k]));
            ++next;
        }
        else
        {
            kept.push_back(std::move(list[k]));
        }
    }
    list.swap(kept);
    return removed;
}

/// Reorders the list: the entry at row i afterwards is the one at row order[i] before.
template <class Entry>
void ReorderRows(std::vector<Entry>& list, const std::vector<size_t>& order)
{
    std::vector<Entry> reordered;
    reordered.reserve(order.size());
    for (size_t k : order)
        reordered.push_back(std::move(list[k]));
    list.swap(reordered);
}

/// Swaps the entries at `rows` with `entries`: a change made, or taken back.
template <class Entry>
void SwapRows(std::vector<Entry>& list, const std::vector<size_t>& rows, std::vector<Entry>& entries)
{
    for (size_t i = 0; i < rows.size() && i < entries.size(); ++i)
        if (rows[i] < list.size())
            std::swap(list[rows[i]], entries[i]);
}

/// The order that undoes `order`.
inline std::vector<size_t> InverseOrder(const std::vector<size_t>& order)
{
    std::vector<size_t> inverse(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        inverse[order[i]] = i;
    return inverse;
}

/// The edits of a list that can be undone, newest last, and those undone that can be
/// redone. A new edit forgets what was undone; the oldest edits go beyond `limit`.
template <class Entry>
class ListHistory
{
public:
    using Edit = ListEdit<Entry>;

    explicit ListHistory(size_t limit = 100) : m_limit(limit) {}

    void Record(Edit edit)
    {
        m_redo.clear();
        m_undo.push_back(std::move(edit));
        while (m_undo.size() > m_limit)
            m_undo.pop_front();
    }

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    /// The edit Undo would take back; only while CanUndo.
    const Edit& NextUndo() const { return m_undo.back(); }
    /// The edit Redo would make again; only while CanRedo.
    const Edit& NextRedo() const { return m_redo.back(); }

    /// Takes the newest edit back; returns the selection it had before.
    std::vector<size_t> Undo(std::vector<Entry>& list)
    {
        Edit edit = std::move(m_undo.back());
        m_undo.pop_back();
        switch (edit.kind)
        {
        case Edit::Kind::Insert:
            edit.entries = RemoveRows(list, edit.rows);
            break;
        case Edit::Kind::Remove:
            InsertRows(list, edit.rows, edit.entries);
            break;
        case Edit::Kind::Reorder:
            ReorderRows(list, InverseOrder(edit.order));
            break;
        case Edit::Kind::Change:
            SwapRows(list, edit.rows, edit.entries);
            break;
        }
        std::vector<size_t> selection = edit.selectedBefore;
        m_redo.push_back(std::move(edit));
        return selection;
    }

    /// Makes the newest undone edit again; returns the selection it left.
    std::vector<size_t> Redo(std::vector<Entry>& list)
    {
        Edit edit = std::move(m_redo.back());
        m_redo.pop_back();
        switch (edit.kind)
        {
        case Edit::Kind::Insert:
            InsertRows(list, edit.rows, edit.entries);
            break;
        case Edit::Kind::Remove:
            edit.entries = RemoveRows(list, edit.rows);
            break;
        case Edit::Kind::Reorder:
            ReorderRows(list, edit.order);
            break;
        case Edit::Kind::Change:
            SwapRows(list, edit.rows, edit.entries);
            break;
        }
        std::vector<size_t> selection = edit.selectedAfter;
        m_undo.push_back(std::move(edit));
        return selection;
    }

private:
    size_t m_limit;
    std::deque<Edit> m_undo;
    std::deque<Edit> m_redo;
};
