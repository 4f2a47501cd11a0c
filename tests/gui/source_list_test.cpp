// The source list through its commands and, for drags, through the handlers the native
// list's own drag and drop reaches (a real drag cannot be driven from a simulated mouse).
#include <gtest/gtest.h>

#include <wx/statusbr.h>

#include <gtk/gtk.h>

#include <functional>

#include "merge/inspection_pool.h"
#include "support/fixtures.h"
#include "support/source_list_fixture.h"

// Exercises the source list from outside: rows go in through the frame, then menu and button
// events, simulated drops and pointer motion act on them, and the names, cells, selection, total
// and status line are read back. The selection belongs to files and not to rows, so it moves with
// them through drags, drops and sorts, and undo brings it back after a removal. Paths name no real
// file where order and text are all that counts; the test of page counts writes its own. Where
// positions or widths matter the window is shown first, because GTK lays it out only then.
TEST_F(SourceListTest, ADraggedBlockLandsWhereItIsDroppedAndStaysSelected)
{
    Fill({"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"});
    frame->Show();
    Settle();
    list->SetSelections({0, 1});
    // Dropped on the border between d and e.
    EXPECT_TRUE(DragSelection(0, 4));
    // Border 4 is counted with a and b still in place; lifting them out moves it down by two, so
    // the block lands in rows 2 and 3.
    EXPECT_EQ(NamesIn(list), (Names{"c.pdf", "d.pdf", "a.pdf", "b.pdf", "e.pdf"}));
    EXPECT_EQ(list->GetSelections(), (Rows{2, 3}));
    // Below the last row: to the end.
    EXPECT_TRUE(DragSelection(3, list->GetCount()));
    EXPECT_EQ(NamesIn(list), (Names{"c.pdf", "d.pdf", "e.pdf", "a.pdf", "b.pdf"}));
    EXPECT_EQ(list->GetSelections(), (Rows{3, 4}));
    // Back to the top; the data of a drag from another copy of the program moves nothing.
    EXPECT_TRUE(DragSelection(3, 0));
    EXPECT_EQ(NamesIn(list), (Names{"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"}));
    // The data has the list's own format, so the format alone does not make a drop one of its own
    // drags.
    EXPECT_FALSE(Drop(4, SourceEntriesData().GetFormat(), "1"));
    EXPECT_EQ(NamesIn(list), (Names{"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"}));
}

TEST_F(SourceListTest, FilesFromAFileManagerLandWhereDroppedAndElsewhereAtTheEnd)
{
    Fill({"a.pdf", "b.pdf", "c.pdf"});
    frame->Show();
    Settle();
    list->SetSelections({1});
    // Row 1 takes the files in the order given, above b.pdf. Endings are compared without case, so
    // Z.PS comes in and y.txt does not. Three new rows move the selected b.pdf from row 1 to row
    // 4.
    EXPECT_TRUE(DropFiles(1, {"/n/x.pdf", "/n/y.txt", "/n/Z.PS", "/n/with space.pdf"}));
    EXPECT_EQ(Paths(list), (Names{"/d/a.pdf", "/n/x.pdf", "/n/Z.PS", "/n/with space.pdf", "/d/b.pdf", "/d/c.pdf"}));
    // The selection stays on its file; the skipped file is told.
    EXPECT_EQ(list->GetSelections(), (Rows{4}));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Skipped 1 file that is not PDF or PostScript: y.txt");

    auto* frameTarget = dynamic_cast<PDFQuormerDropTarget*>(frame->GetDropTarget());
    ASSERT_NE(frameTarget, nullptr);
    // The frame has a drop target of its own, which adds at the end whatever the position, here 0,
    // 0.
    frameTarget->OnDropFiles(0, 0, Strings({"/n/notes.odt", "/n/end.pdf", "/n/scan.jpg"}));
    EXPECT_EQ(Paths(list).back(), "/n/end.pdf");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0),
              "Skipped 2 files that are not PDF or PostScript, the first: notes.odt");
}

TEST_F(SourceListTest, SortByNameIsNaturalCaseInsensitiveStableAndKeepsTheSelection)
{
    // Names are compared without their folders, so /e/a.pdf can come first. It equals A.pdf
    // without case and stays ahead of it because it was added first. Numbers go by value: 1, 2,
    // 10, where plain text order would put b10 before b2.
    frame->AddSourceFiles(Strings({"/d/b10.pdf", "/e/a.pdf", "/d/B2.pdf", "/d/A.pdf", "/d/b1.ps"}));
    // These are /d/B2.pdf and /d/A.pdf; sorting puts them in rows 3 and 1, and the selection is
    // read back in row order.
    list->SetSelections({2, 3});
    SendCommand(frame.get(), wxEVT_MENU, ID_SORT_BY_NAME);
    EXPECT_EQ(Paths(list), (Names{"/e/a.pdf", "/d/A.pdf", "/d/b1.ps", "/d/B2.pdf", "/d/b10.pdf"}));
    EXPECT_EQ(list->GetSelections(), (Rows{1, 3}));
    EXPECT_EQ(frame->GetMenuBar()->FindItem(ID_SORT_BY_NAME)->GetItemLabel(), "Sort by &Name");
}

TEST_F(SourceListTest, SameNamedFilesShowTheirFoldersAndTheTotalFollowsThePageCounts)
{
    // The third path repeats the first. It gets a row of its own and counts again in the total.
    frame->AddSourceFiles(Strings({"/a/one.pdf", "/b/one.pdf", "/a/one.pdf"}));
    EXPECT_EQ(NamesIn(list), (Names{"one.pdf", "one.pdf", "one.pdf"}));
    EXPECT_EQ(Column(list, PDFQuormerListBox::FolderColumn), (Names{"/a", "/b", "/a"}));
    EXPECT_EQ(Column(list, PDFQuormerListBox::PagesColumn), (Names{"reading...", "reading...", "reading..."}));
    wxStaticText* total = list->GetTotalLabel();
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->GetLabel(), "3 files");

    // A count is given by path, so both rows of /a/one.pdf get it. The total names no pages while
    // a row lacks its count; the last one makes it 4 + 1 + 4 = 9.
    list->SetPageCount("/a/one.pdf", 4);
    EXPECT_EQ(Column(list, PDFQuormerListBox::PagesColumn), (Names{"4", "reading...", "4"}));
    EXPECT_EQ(total->GetLabel(), "3 files");
    list->SetPageCount("/b/one.pdf", 1);
    EXPECT_EQ(total->GetLabel(), "3 files, 9 pages");

    list->SetSelections({0});
    SendCommand(frame.get(), wxEVT_MENU, ID_REMOVE);
    EXPECT_EQ(total->GetLabel(), "2 files, 5 pages");
    SendCommand(frame.get(), wxEVT_MENU, ID_REMOVE_ALL);
    EXPECT_EQ(total->GetLabel(), "0 files");
}

TEST_F(SourceListTest, AddFilesOpensWhereTheLastFilesCameFrom)
{
    // The first time: no folder stored, the dialog's own choice.
    wxTEST_DIALOG(SendCommand(frame.get(), wxEVT_MENU, ID_ADD_FILES), ExpectAddFiles("", ""));
    EXPECT_EQ(list->GetCount(), 0u);
    // No key at all, not even an empty one, after a dialog that gave no files.
    EXPECT_FALSE(Settings(SettingsKeys::SourceGroup).HasKey(SettingsKeys::LastFolder));

    // What the dialog's OK hands over; the toolkit's chooser cannot be answered with files.
    frame->AddChosenFiles(Strings({"/srv/scans/b.pdf", "/srv/scans/a.pdf"}));
    EXPECT_EQ(Paths(list), (Names{"/srv/scans/b.pdf", "/srv/scans/a.pdf"}));
    EXPECT_EQ(Settings(SettingsKeys::SourceGroup).ReadText(SettingsKeys::LastFolder), "/srv/scans");

    // Cancelled: nothing added, the folder kept.
    wxTEST_DIALOG(SendCommand(frame.get(), wxEVT_BUTTON, ID_ADD_FILES), ExpectAddFiles("/srv/scans", ""));
    EXPECT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(Settings(SettingsKeys::SourceGroup).ReadText(SettingsKeys::LastFolder), "/srv/scans");
}

TEST_F(SourceListTest, FiveThousandFilesAreAddedAtOnce)
{
    wxArrayString paths;
    for (int i = 0; i < 5000; ++i)
        paths.Add(wxString::Format("/many/file %04d.pdf", i));
    frame->AddSourceFiles(paths);
    EXPECT_EQ(list->GetCount(), 5000u);
    // The native list knows every row.
    GtkTreeModel* rows = gtk_tree_view_get_model(GTK_TREE_VIEW(list->GtkGetTreeView()));
    // A null parent makes GTK count the top-level rows, one for each file.
    EXPECT_EQ(gtk_tree_model_iter_n_children(rows, nullptr), 5000);
    EXPECT_EQ(list->GetCellText(4999, PDFQuormerListBox::NameColumn), "file 4999.pdf");
    EXPECT_EQ(list->GetTotalLabel()->GetLabel(), "5000 files");
}

TEST_F(SourceListTest, PointingAtAFileShowsItsFullPath)
{
    frame->AddSourceFiles(Strings({"/a/one.pdf", "/b/one.pdf"}));
    frame->Show();
    Settle();
    auto moveTo = [&](const wxPoint& at) {
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(at);
        motion.SetEventObject(list);
        list->ProcessWindowEvent(motion);
    };
    moveTo(RowPoint(1));
    EXPECT_EQ(list->GetToolTipText(), "/b/one.pdf");
    moveTo(RowPoint(0));
    EXPECT_EQ(list->GetToolTipText(), "/a/one.pdf");
    // After a reorder the same row shows the file that is there now.
    list->SetSelections({1});
    // The pointer is over row 0 before and after the move, so a tip renewed only on a change of
    // row would still name /a/one.pdf.
    SendCommand(frame.get(), wxEVT_MENU, ID_MOVE_UP);
    moveTo(RowPoint(0));
    EXPECT_EQ(list->GetToolTipText(), "/b/one.pdf");
}

TEST_F(SourceListTest, TheNameTakesTheWidthTheFolderLeavesAndIsCutAtItsEnd)
{
    Fill({"a.pdf", "b.pdf"});
    frame->Show();
    auto width = [&](PDFQuormerListBox::Column column) { return list->GetColumn(column)->GetWidth(); };
    int folderWidth = 0;
    for (const wxSize size : {wxSize(700, 520), wxSize(1100, 600)})
    {
        SCOPED_TRACE(size.x);
        frame->SetSize(size);
        int rowsWidth = 0;
        auto rows = [&] {
            GtkAllocation allocation;
            gtk_widget_get_allocation(list->GtkGetTreeView(), &allocation);
            return rowsWidth = allocation.width;
        };
        // GTK lays the columns out some time after SetSize, so the widths are polled until they
        // fill the rows exactly. The bound of half the window, 350 and then 550, rules out a match
        // on a list that has hardly any width yet.
        ASSERT_TRUE(WaitUntil([&] {
            const int sum = width(PDFQuormerListBox::NameColumn) + width(PDFQuormerListBox::PagesColumn)
                            + width(PDFQuormerListBox::FolderColumn);
            // rows() has to come first: it sets the rowsWidth that is read to the right of it.
            return sum == rows() && rowsWidth > size.x / 2
                   && width(PDFQuormerListBox::NameColumn) > width(PDFQuormerListBox::FolderColumn);
        })) << "columns "
            << width(PDFQuormerListBox::NameColumn) << " + " << width(PDFQuormerListBox::PagesColumn) << " + "
            << width(PDFQuormerListBox::FolderColumn) << ", list " << rowsWidth;
        EXPECT_GT(width(PDFQuormerListBox::NameColumn), width(PDFQuormerListBox::FolderColumn));
        EXPECT_LT(width(PDFQuormerListBox::PagesColumn), width(PDFQuormerListBox::FolderColumn));
        // A wider window widens the names; the folders keep what they had.
        if (folderWidth)
        {
            EXPECT_EQ(width(PDFQuormerListBox::FolderColumn), folderWidth);
        }
        folderWidth = width(PDFQuormerListBox::FolderColumn);
    }
    EXPECT_EQ(list->GetColumn(PDFQuormerListBox::NameColumn)->GetRenderer()->GetEllipsizeMode(), wxELLIPSIZE_END);
}

TEST_F(SourceListTest, RemovingSelectsTheFileThatTookItsPlaceAndUndoPutsItBack)
{
    struct Case
    {
        const char* what;
        Rows selected;
        Names left;
        Rows selectedAfter;
    };
    // The selection goes to the row of the first file removed, or to the last row if that one is
    // gone: {1} gives 1, {4} leaves four rows and gives 3, {0, 2, 3} gives 0. With no rows left
    // nothing is selected.
    const Case cases[] = {
        {"one in the middle", {1}, {"a.pdf", "c.pdf", "d.pdf", "e.pdf"}, {1}},
        {"the last", {4}, {"a.pdf", "b.pdf", "c.pdf", "d.pdf"}, {3}},
        {"scattered", {0, 2, 3}, {"b.pdf", "e.pdf"}, {0}},
        {"all of them", {0, 1, 2, 3, 4}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        list->RemoveAllFiles();
        Fill({"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"});
        const Names all = Paths(list);
        list->SetSelections(c.selected);
        SendCommand(frame.get(), wxEVT_BUTTON, ID_REMOVE);
        EXPECT_EQ(NamesIn(list), c.left);
        EXPECT_EQ(list->GetSelections(), c.selectedAfter);
        // The keyboard's place is on the selected file, so the next key acts on it.
        if (!c.selectedAfter.empty())
        {
            // With several rows selectable the current item is kept apart from the selection, so
            // the check above does not cover it.
            EXPECT_TRUE(list->GetCurrentItem() == list->ItemAt(c.selectedAfter.front()));
        }
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0),
                  wxString::Format(c.selected.size() == 1 ? "Removed %zu file" : "Removed %zu files",
                                   c.selected.size()));

        SendCommand(frame.get(), wxEVT_MENU, ID_UNDO);
        EXPECT_EQ(Paths(list), all);
        EXPECT_EQ(list->GetSelections(), c.selected);
        SendCommand(frame.get(), wxEVT_MENU, ID_REDO);
        EXPECT_EQ(NamesIn(list), c.left);
    }
}

TEST_F(SourceListTest, EveryChangeOfTheListIsUndoneInTurnAndRedone)
{
    struct Step
    {
        const char* what;
        std::function<void()> act;
        Names after;
    };
    const Step steps[] = {
        {"three added",
         [&] {
             Fill({"c.pdf", "a.pdf", "b.pdf"});
         },
         {"c.pdf", "a.pdf", "b.pdf"}},
        {"one added", [&] { frame->AddSourceFiles(Strings({"/d/d.pdf"})); }, {"c.pdf", "a.pdf", "b.pdf", "d.pdf"}},
        {"moved up",
         [&] {
             // d.pdf moves from row 3 to row 2 and stays selected. The sort carries the selection
             // along with it, which is why the removal two steps later takes d.pdf.
             list->SetSelections({3});
             SendCommand(frame.get(), wxEVT_BUTTON, ID_MOVE_UP);
         },
         {"c.pdf", "a.pdf", "d.pdf", "b.pdf"}},
        {"sorted",
         [&] { SendCommand(frame.get(), wxEVT_MENU, ID_SORT_BY_NAME); },
         {"a.pdf", "b.pdf", "c.pdf", "d.pdf"}},
        {"removed", [&] { SendCommand(frame.get(), wxEVT_MENU, ID_REMOVE); }, {"a.pdf", "b.pdf", "c.pdf"}},
        {"all removed, without a question", [&] { SendCommand(frame.get(), wxEVT_MENU, ID_REMOVE_ALL); }, {}},
    };
    std::vector<Names> states = {NamesIn(list)};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_EQ(NamesIn(list), step.after);
        states.push_back(step.after);
    }
    // Ctrl+Z and Ctrl+Shift+Z, as the window's key hook gives them.
    for (size_t k = states.size() - 1; k-- > 0;)
    {
        // Six steps made seven states. The loop's test lowers k before the body runs, so k goes
        // from 5 to 0 and the list is undone six times.
        SendCommand(frame.get(), wxEVT_MENU, ID_UNDO);
        EXPECT_EQ(NamesIn(list), states[k]) << "undone to step " << k;
    }
    // Six undos for six steps use up the history, so a step is one entry and selecting rows is
    // none.
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(ID_UNDO));
    for (size_t k = 1; k < states.size(); ++k)
    {
        SendCommand(frame.get(), wxEVT_MENU, ID_REDO);
        EXPECT_EQ(NamesIn(list), states[k]) << "redone to step " << k;
    }
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(ID_REDO));
    EXPECT_EQ(frame->GetMenuBar()->FindItem(ID_UNDO)->GetItemLabel(), "Und&o\tCtrl+Z");
}

TEST_F(SourceListTest, ListCommandsAreOnOnlyWhenTheyCanAct)
{
    struct Case
    {
        const char* what;
        size_t files;
        Rows selected;
        bool remove, moveUp, moveDown;
    };
    // A selection that touches the top row cannot move up and one that touches the last cannot
    // move down: {0, 1} of three goes down only, and all three go neither way but can be removed.
    const Case cases[] = {
        {"an empty list", 0, {}, false, false, false},      {"nothing selected", 3, {}, false, false, false},
        {"the first selected", 3, {0}, true, false, true},  {"the middle selected", 3, {1}, true, true, true},
        {"the last selected", 3, {2}, true, true, false},   {"a block at the top", 3, {0, 1}, true, false, true},
        {"all selected", 3, {0, 1, 2}, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        list->RemoveAllFiles();
        for (size_t i = 0; i < c.files; ++i)
            frame->AddSourceFiles(Strings({"/d/f.pdf"}));
        list->SetSelections(c.selected);
        const std::pair<int, bool> commands[] = {{ID_REMOVE, c.remove},
                                                 {ID_MOVE_UP, c.moveUp},
                                                 {ID_MOVE_DOWN, c.moveDown}};
        // Each button has the id of its menu item, so one id finds both.
        for (const auto& [id, on] : commands)
        {
            EXPECT_EQ(frame->FindWindow(id)->IsEnabled(), on) << "button " << id;
            EXPECT_EQ(frame->GetMenuBar()->IsEnabled(id), on) << "menu item " << id;
        }
        EXPECT_EQ(frame->GetMenuBar()->IsEnabled(ID_REMOVE_ALL), c.files > 0);
        // Its message tells what is missing.
        EXPECT_TRUE(frame->FindWindow(ID_QUORM)->IsEnabled());
    }
}

TEST_F(SourceListTest, EachRowTellsHowFarItsFileIsReadOrWhyItHasNoCount)
{
    const std::string good = dir / "good.pdf", slow = dir / "slow.pdf", locked = dir / "locked.pdf",
                      text = dir / "text.pdf", cut = dir / "cut.pdf", notes = dir / "notes.ps";
    ASSERT_TRUE(WritePdf(good, {"1", "2"}));
    // This file has to be still unread when the others are done and again when the window closes.
    WriteSlowPdf(slow, LongSlowPdf);
    ASSERT_TRUE(WritePdf(locked, {"1"}, "open", "owner"));
    WriteFileText(text, "only text\n");
    // The first 200 bytes still begin as a PDF but the end is lost, so the row says damaged; plain
    // text under a .pdf name is not a PDF at all.
    WriteFileText(cut, ReadFileText(good).substr(0, 200));
    WritePostScript(notes, {"1"});
    const Names paths = {good, slow, locked, text, cut, notes, dir / "gone.pdf", good};
    wxArrayString added;
    for (const std::string& path : paths)
        added.Add(wxString::FromUTF8(path));
    // A loaded machine's pace does not decide what the slow row says first.
    list->SetSlowAfter(std::chrono::hours(1));
    frame->AddSourceFiles(added);

    // The slow file holds up none of the others.
    const Names told = {"2", "reading...", "needs a password", "not a PDF", "damaged", "", "not found", "2"};
    EXPECT_TRUE(WaitUntil([&] { return Column(list, PDFQuormerListBox::PagesColumn) == told; }))
        << testing::PrintToString(Column(list, PDFQuormerListBox::PagesColumn));
    // good.pdf has its count and is described by its path alone; the two rows below have none, and
    // the cell's text follows the path.
    EXPECT_EQ(list->GetRowDescription(0), good);
    EXPECT_EQ(list->GetRowDescription(1), slow + ": reading...");
    EXPECT_EQ(list->GetRowDescription(2), locked + ": needs a password");
    EXPECT_EQ(list->GetTotalText(), "8 files");

    // After a while it is said to be slow, and it goes on being read.
    list->SetSlowAfter(std::chrono::seconds(1));
    // The new limit holds for a read already under way; the file is not added again.
    EXPECT_TRUE(WaitUntil([&] { return list->GetCellText(1, PDFQuormerListBox::PagesColumn) == "reading (slow)..."; }));
    EXPECT_EQ(list->GetRowDescription(1), slow + ": reading (slow)...");
    // Closing the window does not wait for it, and the read does not outlive it long.
    frame.reset();
    // The list went with the frame, so what is left to ask is the pool itself, which gets ten
    // seconds for its threads to end.
    EXPECT_TRUE(InspectionPool::AllThreadsEnded(std::chrono::seconds(10))) << "the slow read went on";
}
