// The undo and redo history of a list: every edit taken back and made again, in order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/list_history.h"

namespace
{
using List = std::vector<std::string>;
using Rows = std::vector<size_t>;
using Edit = ListEdit<std::string>;

// Only makes the record. The caller changes the list itself with InsertRows, unlike with Removed
// and Reordered, which do both. The rows are positions in the list after the insertion.
Edit Inserted(Rows rows, Rows before, Rows after)
{
    Edit edit;
    edit.kind = Edit::Kind::Insert;
    edit.rows = std::move(rows);
    edit.selectedBefore = std::move(before);
    edit.selectedAfter = std::move(after);
    return edit;
}

/// Removes `rows` from `list` and returns the edit that records it.
Edit Removed(List& list, Rows rows, Rows after)
{
    Edit edit;
    edit.kind = Edit::Kind::Remove;
    edit.rows = rows;
    edit.selectedBefore = rows;
    edit.selectedAfter = std::move(after);
    // Keeps the removed entries in the edit, since undoing has to put them back and the list no
    // longer holds them.
    edit.entries = RemoveRows(list, rows);
    return edit;
}

// Reorders `list` and returns the edit that records it. The order names each row once; {3, 2, 1,
// 0} turns a b c d into d c b a. No entries are stored, as none leave the list.
Edit Reordered(List& list, Rows order, Rows before, Rows after)
{
    Edit edit;
    edit.kind = Edit::Kind::Reorder;
    edit.order = order;
    edit.selectedBefore = std::move(before);
    edit.selectedAfter = std::move(after);
    ReorderRows(list, order);
    return edit;
}
} // namespace

// Each case starts from the same four rows and goes through undo, redo and undo again, with the
// list and the returned selection compared at each step.
TEST(ListHistory, EachKindOfEditIsUndoneToTheListAndSelectionBeforeAndRedoneToThoseAfter)
{
    struct Case
    {
        const char* what;
        // Makes the change on the list and returns its record, in the order the history expects:
        // first done, then recorded.
        std::function<Edit(List&)> edit;
        List after;
        Rows selectedBefore;
        Rows selectedAfter;
    };
    const List start = {"a", "b", "c", "d"};
    const Case cases[] = {
        {"two inserted in the middle",
         [](List& list) {
             // x and y end up at rows 1 and 2. The selected "c" is pushed from row 2 to row 4,
             // which is why the selections differ.
             InsertRows(list, {1, 2}, List{"x", "y"});
             return Inserted({1, 2}, {2}, {4});
         },
         {"a", "x", "y", "b", "c", "d"},
         {2},
         {4}},
        {"scattered rows removed",
         [](List& list) {
             // Both rows count from before the removal: 0 and 2 are "a" and "c", leaving b d.
             return Removed(list, {0, 2}, {0});
         },
         {"b", "d"},
         {0, 2},
         {0}},
        {"everything removed",
         [](List& list) {
             return Removed(list, {0, 1, 2, 3}, {});
         },
         {},
         {0, 1, 2, 3},
         {}},
        {"moved down",
         [](List& list) {
             // The selection follows "a" from row 0 to row 1.
             return Reordered(list, {1, 0, 2, 3}, {0}, {1});
         },
         {"b", "a", "c", "d"},
         {0},
         {1}},
        {"reversed",
         [](List& list) {
             return Reordered(list, {3, 2, 1, 0}, {}, {});
         },
         {"d", "c", "b", "a"},
         {},
         {}},
        {"two changed in place",
         [](List& list) {
             Edit edit;
             edit.kind = Edit::Kind::Change;
             edit.rows = {1, 3};
             // Holds the new values until SwapRows exchanges them with the list. After that the
             // edit holds the old "b" and "d", so the same swap can undo the change and redo it.
             edit.entries = {"B", "D"};
             edit.selectedBefore = {1, 3};
             edit.selectedAfter = {1, 3};
             SwapRows(list, edit.rows, edit.entries);
             return edit;
         },
         {"a", "B", "c", "D"},
         {1, 3},
         {1, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        List list = start;
        ListHistory<std::string> history;
        EXPECT_FALSE(history.CanUndo());
        history.Record(c.edit(list));
        ASSERT_EQ(list, c.after);
        ASSERT_TRUE(history.CanUndo());
        EXPECT_FALSE(history.CanRedo());

        EXPECT_EQ(history.Undo(list), c.selectedBefore);
        EXPECT_EQ(list, start);
        EXPECT_FALSE(history.CanUndo());
        ASSERT_TRUE(history.CanRedo());
        EXPECT_EQ(history.Redo(list), c.selectedAfter);
        EXPECT_EQ(list, c.after);
        // Again, from the redone state.
        EXPECT_EQ(history.Undo(list), c.selectedBefore);
        EXPECT_EQ(list, start);
    }
}

// The comments at the line ends give the list after each edit.
TEST(ListHistory, UndoesManyEditsInTurnAndANewEditForgetsWhatWasUndone)
{
    List list = {"a", "b", "c"};
    ListHistory<std::string> history;
    history.Record(Removed(list, {1}, {1}));           // a c
    history.Record(Reordered(list, {1, 0}, {1}, {0})); // c a
    InsertRows(list, {2}, List{"d"});                  // c a d
    history.Record(Inserted({2}, {0}, {0}));
    history.Record(Removed(list, {0, 1, 2}, {})); // (empty)
    ASSERT_TRUE(list.empty());

    // The list after each undo, newest edit first, back to the start.
    const std::vector<List> back = {{"c", "a", "d"}, {"c", "a"}, {"a", "c"}, {"a", "b", "c"}};
    for (const List& expected : back)
    {
        history.Undo(list);
        EXPECT_EQ(list, expected);
    }
    EXPECT_FALSE(history.CanUndo());
    // Two of the four edits are made again: the removal of "b" gives a c, the reordering c a. The
    // other two are still waiting to be redone.
    history.Redo(list);
    history.Redo(list);
    EXPECT_EQ(list, (List{"c", "a"}));

    // Recording drops those two, so nothing can be redone. The next two undos take back this
    // removal, giving c a, and then the reordering, giving a c.
    history.Record(Removed(list, {0}, {0}));
    EXPECT_EQ(list, (List{"a"}));
    EXPECT_FALSE(history.CanRedo());
    history.Undo(list);
    history.Undo(list);
    EXPECT_EQ(list, (List{"a", "c"}));
}

TEST(ListHistory, KeepsOnlyTheNewestEditsBeyondItsLimit)
{
    List list;
    // Room for three edits.
    ListHistory<std::string> history(3);
    for (const char* name : {"a", "b", "c", "d", "e"})
    {
        // The list's size is the row just past its end, so this appends. Once the list has grown,
        // the same row is size() - 1 in the record.
        InsertRows(list, {list.size()}, List{name});
        history.Record(Inserted({list.size() - 1}, {}, {}));
    }
    // Five edits were recorded but only the newest three can be undone. That takes away e, d and
    // c, while a and b stay.
    while (history.CanUndo())
        history.Undo(list);
    EXPECT_EQ(list, (List{"a", "b"}));
}
