// The source list through its commands and, for drags, through the drop target's
// handlers (the toolkit's drag and drop cannot be driven from a simulated mouse).
#include <gtest/gtest.h>

#include "support/source_list_fixture.h"

TEST_F(SourceListTest, DraggedSelectionShowsTheDropLineAndLandsThere)
{
    Fill({"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"});
    frame->Show();
    Settle();
    list->SetSelections({0, 1});
    auto* target = dynamic_cast<SourceListDropTarget*>(list->GetDropTarget());
    ASSERT_NE(target, nullptr);

    wxPoint at = RowInRowsWindow(3, 0.25);
    target->OnEnter(at.x, at.y, wxDragMove);
    EXPECT_EQ(list->GetDropMarkerIndex(), 3);
    EXPECT_TRUE(list->GetDropMarker()->IsShown());
    // The line sits on the border between rows 2 and 3 and spans the rows.
    EXPECT_NEAR(list->GetDropMarker()->GetPosition().y, RowInRowsWindow(3, 0).y, 2);
    EXPECT_GE(list->GetDropMarker()->GetSize().x, list->GetRowsWindow()->GetClientSize().x);

    at = RowInRowsWindow(3, 0.75);
    target->OnDragOver(at.x, at.y, wxDragMove);
    EXPECT_EQ(list->GetDropMarkerIndex(), 4);
    EXPECT_NEAR(list->GetDropMarker()->GetPosition().y, RowInRowsWindow(4, 0).y, 2);
    target->OnLeave();
    EXPECT_FALSE(list->GetDropMarker()->IsShown());
    EXPECT_EQ(list->GetDropMarkerIndex(), -1);

    target->OnDragOver(at.x, at.y, wxDragMove);
    EXPECT_EQ(target->DropEntries(at.x, at.y), wxDragMove);
    EXPECT_FALSE(list->GetDropMarker()->IsShown());
    EXPECT_EQ(Column(list, 0), (Names{"c.pdf", "d.pdf", "a.pdf", "b.pdf", "e.pdf"}));
    EXPECT_EQ(list->GetSelections(), (Rows{2, 3}));

    // Below the last row: to the end.
    const wxPoint below(20, list->GetRowsWindow()->GetClientSize().y - 2);
    target->OnDragOver(below.x, below.y, wxDragMove);
    EXPECT_EQ(list->GetDropMarkerIndex(), 5);
    target->DropEntries(below.x, below.y);
    EXPECT_EQ(Column(list, 0), (Names{"c.pdf", "d.pdf", "e.pdf", "a.pdf", "b.pdf"}));
}

TEST_F(SourceListTest, FilesFromAFileManagerLandWhereDroppedAndElsewhereAtTheEnd)
{
    Fill({"a.pdf", "b.pdf", "c.pdf"});
    frame->Show();
    Settle();
    list->SetSelections({1});
    auto* target = dynamic_cast<SourceListDropTarget*>(list->GetDropTarget());
    ASSERT_NE(target, nullptr);
    const wxPoint at = RowInRowsWindow(1, 0.3);
    // A file manager's move would delete its files: the drop is always a copy.
    EXPECT_EQ(target->OnDragOver(at.x, at.y, wxDragMove), wxDragCopy);
    EXPECT_EQ(list->GetDropMarkerIndex(), 1);
    EXPECT_EQ(target->DropFiles(at.x, at.y, Strings({"/n/x.pdf", "/n/y.txt", "/n/Z.PS"})), wxDragCopy);
    EXPECT_EQ(Paths(list), (Names{"/d/a.pdf", "/n/x.pdf", "/n/Z.PS", "/d/b.pdf", "/d/c.pdf"}));
    // The selection stays on its file.
    EXPECT_EQ(list->GetSelections(), (Rows{3}));

    auto* frameTarget = dynamic_cast<PDFQuormerDropTarget*>(frame->GetDropTarget());
    ASSERT_NE(frameTarget, nullptr);
    frameTarget->OnDropFiles(0, 0, Strings({"/n/end.pdf"}));
    EXPECT_EQ(Paths(list).back(), "/n/end.pdf");
}

TEST_F(SourceListTest, SortByNameIsNaturalCaseInsensitiveStableAndKeepsTheSelection)
{
    frame->AddSourceFiles(Strings({"/d/b10.pdf", "/e/a.pdf", "/d/B2.pdf", "/d/A.pdf", "/d/b1.ps"}));
    list->SetSelections({2, 3});
    SendCommand(frame.get(), wxEVT_MENU, ID_SORT_BY_NAME);
    EXPECT_EQ(Paths(list), (Names{"/e/a.pdf", "/d/A.pdf", "/d/b1.ps", "/d/B2.pdf", "/d/b10.pdf"}));
    EXPECT_EQ(list->GetSelections(), (Rows{1, 3}));
    EXPECT_EQ(frame->GetMenuBar()->FindItem(ID_SORT_BY_NAME)->GetItemLabel(), "Sort by &Name");
}

TEST_F(SourceListTest, SameNamedFilesShowTheirFoldersAndTheTotalFollowsThePageCounts)
{
    frame->AddSourceFiles(Strings({"/a/one.pdf", "/b/one.pdf", "/a/one.pdf"}));
    EXPECT_EQ(Column(list, 0), (Names{"one.pdf", "one.pdf", "one.pdf"}));
    EXPECT_EQ(Column(list, 2), (Names{"/a", "/b", "/a"}));
    EXPECT_EQ(Column(list, 1), (Names{"", "", ""}));
    wxStaticText* total = list->GetTotalLabel();
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->GetLabel(), "3 files");

    list->SetPageCount("/a/one.pdf", 4);
    EXPECT_EQ(Column(list, 1), (Names{"4", "", "4"}));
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
    EXPECT_EQ(list->GetItemCount(), 5000);
    EXPECT_EQ(list->GetItemText(4999), "file 4999.pdf");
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
        motion.SetEventObject(list->GetRowsWindow());
        list->GetRowsWindow()->ProcessWindowEvent(motion);
    };
    moveTo(RowInRowsWindow(1, 0.5));
    EXPECT_EQ(list->GetRowsWindow()->GetToolTipText(), "/b/one.pdf");
    moveTo(RowInRowsWindow(0, 0.5));
    EXPECT_EQ(list->GetRowsWindow()->GetToolTipText(), "/a/one.pdf");
    // After a reorder the same row shows the file that is there now.
    list->SetSelections({1});
    SendCommand(frame.get(), wxEVT_MENU, ID_MOVE_UP);
    moveTo(RowInRowsWindow(0, 0.5));
    EXPECT_EQ(list->GetRowsWindow()->GetToolTipText(), "/b/one.pdf");
}

TEST_F(SourceListTest, DragNearTheBottomEdgeScrollsTowardsTheEnd)
{
    wxArrayString paths;
    for (int i = 0; i < 200; ++i)
        paths.Add(wxString::Format("/d/%03d.pdf", i));
    frame->AddSourceFiles(paths);
    frame->Show();
    Settle();
    auto* target = dynamic_cast<SourceListDropTarget*>(list->GetDropTarget());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(list->GetTopItem(), 0);
    const wxPoint nearBottom(20, list->GetRowsWindow()->GetClientSize().y - 3);
    for (int i = 0; i < 5; ++i)
        target->OnDragOver(nearBottom.x, nearBottom.y, wxDragMove);
    EXPECT_GT(list->GetTopItem(), 0);
    // The line follows to the row now under the pointer.
    EXPECT_EQ(list->GetDropMarkerIndex(), static_cast<long>(list->DropIndexAt(nearBottom)));
    EXPECT_GT(list->GetDropMarkerIndex(), list->GetTopItem());
    const long top = list->GetTopItem();
    target->OnDragOver(20, 3, wxDragMove);
    EXPECT_LT(list->GetTopItem(), top);
    target->OnLeave();
}
