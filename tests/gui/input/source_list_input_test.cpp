// The source list and the keyboard rule with real clicks and key presses from the
// simulated devices. These tests run alone: another test's window could take the pointer
// or the focus.
#include <gtest/gtest.h>

#include "support/expect_message.h"
#include "support/source_list_fixture.h"
TEST_F(SourceListTest, ShiftAndCtrlClicksSelectSeveralFilesThatMoveAndGoTogether)
{
    Fill({"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"});
    ShowAndFocus(list);
    Click(1);
    EXPECT_EQ(list->GetSelections(), (Rows{1}));
    Click(3, WXK_SHIFT);
    EXPECT_EQ(list->GetSelections(), (Rows{1, 2, 3}));
    Click(0, WXK_CONTROL);
    EXPECT_EQ(list->GetSelections(), (Rows{0, 1, 2, 3}));

    // The block moves as one and the selection follows it; at the edge nothing moves.
    SendCommand(frame.get(), wxEVT_BUTTON, ID_MOVE_DOWN);
    EXPECT_EQ(NamesIn(list), (Names{"e.pdf", "a.pdf", "b.pdf", "c.pdf", "d.pdf"}));
    EXPECT_EQ(list->GetSelections(), (Rows{1, 2, 3, 4}));
    SendCommand(frame.get(), wxEVT_MENU, ID_MOVE_DOWN);
    EXPECT_EQ(NamesIn(list), (Names{"e.pdf", "a.pdf", "b.pdf", "c.pdf", "d.pdf"}));
    SendCommand(frame.get(), wxEVT_MENU, ID_MOVE_UP);
    EXPECT_EQ(NamesIn(list), (Names{"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"}));
    EXPECT_EQ(list->GetSelections(), (Rows{0, 1, 2, 3}));

    // Ctrl+click takes one out of the selection again; Delete removes the rest.
    Click(2, WXK_CONTROL);
    EXPECT_EQ(list->GetSelections(), (Rows{0, 1, 3}));
    ShowAndFocus(list);
    Press(WXK_DELETE);
    EXPECT_EQ(Paths(list), (Names{"/d/c.pdf", "/d/e.pdf"}));
    // The file that took the first one's place is selected, and the next Delete takes it.
    EXPECT_EQ(list->GetSelections(), (Rows{0}));
    Press(WXK_DELETE);
    EXPECT_EQ(Paths(list), (Names{"/d/e.pdf"}));
    // Ctrl+Z brings it back where it was.
    Press('z', wxMOD_CONTROL);
    EXPECT_EQ(Paths(list), (Names{"/d/c.pdf", "/d/e.pdf"}));

    // Remove File takes every selected file.
    list->SetSelections({0, 1});
    SendCommand(frame.get(), wxEVT_BUTTON, ID_REMOVE);
    EXPECT_EQ(list->GetCount(), 0u);
}

TEST_F(SourceListTest, InTheFieldsTheEditingKeysEditAndTheListKeysMoveTheList)
{
    Fill({"a.pdf", "b.pdf", "c.pdf"});
    list->SetSelections({2});
    wxTextCtrl* field = frame->GetDestinationFileField();
    field->ChangeValue("merged");
    ShowAndFocus(field);
    field->SetInsertionPoint(3);

    Press('u', wxMOD_CONTROL);
    EXPECT_EQ(NamesIn(list), (Names{"a.pdf", "c.pdf", "b.pdf"}));
    Press('d', wxMOD_CONTROL);
    EXPECT_EQ(NamesIn(list), (Names{"a.pdf", "b.pdf", "c.pdf"}));
    EXPECT_EQ(field->GetValue(), "merged");

    // Ctrl+A selects the field's text; Ctrl+Z is the field's too and leaves the list alone.
    Press('a', wxMOD_CONTROL);
    EXPECT_EQ(field->GetStringSelection(), "merged");
    Press('z', wxMOD_CONTROL);
    EXPECT_EQ(NamesIn(list), (Names{"a.pdf", "b.pdf", "c.pdf"}));

    // Keys outside the table stay the field's: Delete edits the text, not the list.
    field->SetInsertionPoint(0);
    Press(WXK_DELETE);
    EXPECT_EQ(field->GetValue(), "erged");
    EXPECT_EQ(list->GetCount(), 3u);

    Press('r', wxMOD_CONTROL);
    EXPECT_EQ(NamesIn(list), (Names{"a.pdf", "b.pdf"}));
    EXPECT_EQ(field->GetValue(), "erged");

    // Outside a field, Ctrl+A adds files.
    ShowAndFocus(list);
    wxTEST_DIALOG(Press('a', wxMOD_CONTROL), ExpectAddFiles("", ""));
}

TEST_F(SourceListTest, EnterInADestinationFieldQuorms)
{
    wxTextCtrl* field = frame->GetDestinationFolderField();
    field->ChangeValue(dir.Path());
    frame->GetDestinationFileField()->ChangeValue("merged");
    ShowAndFocus(field);
    // Quorm is the window's default button; with no files its message says what is missing.
    // GTK shows the button pressed for a moment before it clicks.
    SeenMessage seen;
    const auto pressEnter = [&] {
        Press(WXK_RETURN);
        WaitUntil([&] { return !seen.message.empty(); });
    };
    wxTEST_DIALOG(pressEnter(), CaptureAnyMessage(&seen));
    EXPECT_EQ(seen.message, "No files have been selected to quorm.");
}

TEST_F(SourceListTest, CtrlFInTheListBrowsesTheDestinationInsteadOfSearching)
{
    Fill({"a.pdf", "b.pdf"});
    list->SetSelections({0});
    ShowAndFocus(list);
    wxTEST_DIALOG(Press('f', wxMOD_CONTROL), wxExpectModal<wxFileDialog>("", wxID_CANCEL));
    EXPECT_EQ(list->GetSelections(), (Rows{0}));
}
