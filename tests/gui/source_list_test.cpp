// The source list with real mouse clicks and key presses where the toolkit takes them
// from a simulated device, and through the drop target's handlers for drags.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "frame/drop_target.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "frame/source_files.h"
#include "frame/source_list.h"
#include "support/answer_dialog.h"
#include "support/temp_dir.h"

namespace
{

using Names = std::vector<std::string>;
using Rows = std::vector<size_t>;

wxArrayString Strings(std::initializer_list<const char*> texts)
{
    wxArrayString out;
    for (const char* t : texts)
        out.Add(t);
    return out;
}

Names Column(const PDFQuormerListBox* list, int column)
{
    Names texts;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        texts.push_back(list->GetItemText(i, column).utf8_string());
    return texts;
}

Names Paths(const PDFQuormerListBox* list)
{
    Names paths;
    for (const auto& p : list->GetFilePaths())
        paths.push_back(p.utf8_string());
    return paths;
}

/// Lets the toolkit deliver what is pending until `done` holds or a second has passed.
bool WaitFor(const std::function<bool()>& done)
{
    wxStopWatch watch;
    while (!done() && watch.Time() < 1000)
    {
        wxYield();
        wxMilliSleep(5);
    }
    return done();
}

void Settle()
{
    for (int i = 0; i < 10; ++i)
    {
        wxYield();
        wxMilliSleep(5);
    }
}

/// Answers the Add Files dialog: checks where it opens and with which filters, then
/// picks `path` or cancels.
class ExpectAddFiles : public wxExpectModalBase<wxFileDialog, ExpectAddFiles>
{
public:
    ExpectAddFiles(wxString folder, wxString path) : m_folder(std::move(folder)), m_path(std::move(path)) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        if (dialog->GetDirectory() != m_folder)
            wxFAIL_MSG("opened in " + dialog->GetDirectory());
        if (dialog->GetWildcard() != AddFilesWildcard())
            wxFAIL_MSG("filters " + dialog->GetWildcard());
        if (!dialog->HasFlag(wxFD_MULTIPLE))
            wxFAIL_MSG("one file only");
        if (m_path.empty())
            return wxID_CANCEL;
        dialog->SetPath(m_path);
        return wxID_OK;
    }

private:
    wxString m_folder;
    wxString m_path;
};

class SourceListTest : public ::testing::Test
{
protected:
    TempDir dir{true};
    std::unique_ptr<PDFQuormerFrame> frame =
        std::make_unique<PDFQuormerFrame>("ZAD Uzodave", wxPoint(40, 40), wxSize(700, 520));
    PDFQuormerListBox* list = frame->GetSourceList();

    void Fill(std::initializer_list<const char*> names)
    {
        wxArrayString paths;
        for (const char* name : names)
            paths.Add(wxString("/d/") + name);
        frame->AddSourceFiles(paths);
    }

    void ShowAndFocus(wxWindow* window)
    {
        frame->Show();
        frame->Raise();
        ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));
        Settle();
        window->SetFocus();
        ASSERT_TRUE(WaitFor([&] {
            const wxWindow* focus = wxWindow::FindFocus();
            return focus && (focus == window || focus->GetParent() == window);
        })) << "no focus";
    }

    /// The centre of a row in screen coordinates.
    wxPoint RowOnScreen(long row) const
    {
        wxRect rect;
        list->GetItemRect(row, rect);
        return list->ClientToScreen(rect.GetPosition() + wxSize(20, rect.height / 2));
    }

    /// A point of a row in the rows' window, where the drop target gets its coordinates;
    /// `fraction` of the row's height from its top.
    wxPoint RowInRowsWindow(long row, double fraction) const
    {
        wxRect rect;
        list->GetItemRect(row, rect);
        const int top = rect.y - list->GetRowsWindow()->GetPosition().y;
        return wxPoint(20, top + static_cast<int>(rect.height * fraction));
    }

    void Click(long row, int modifierKey = 0)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(RowOnScreen(row));
        Settle();
        if (modifierKey)
            sim.KeyDown(modifierKey);
        sim.MouseClick();
        if (modifierKey)
            sim.KeyUp(modifierKey);
        Settle();
    }

    void Press(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator sim;
        sim.Char(key, modifiers);
        Settle();
    }
};

} // namespace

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
    EXPECT_EQ(Column(list, 0), (Names{"e.pdf", "a.pdf", "b.pdf", "c.pdf", "d.pdf"}));
    EXPECT_EQ(list->GetSelections(), (Rows{1, 2, 3, 4}));
    SendCommand(frame.get(), wxEVT_MENU, ID_MOVE_DOWN);
    EXPECT_EQ(Column(list, 0), (Names{"e.pdf", "a.pdf", "b.pdf", "c.pdf", "d.pdf"}));
    SendCommand(frame.get(), wxEVT_MENU, ID_MOVE_UP);
    EXPECT_EQ(Column(list, 0), (Names{"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"}));
    EXPECT_EQ(list->GetSelections(), (Rows{0, 1, 2, 3}));

    // Ctrl+click takes one out of the selection again; Delete removes the rest.
    Click(2, WXK_CONTROL);
    EXPECT_EQ(list->GetSelections(), (Rows{0, 1, 3}));
    ShowAndFocus(list);
    Press(WXK_DELETE);
    EXPECT_EQ(Paths(list), (Names{"/d/c.pdf", "/d/e.pdf"}));
    EXPECT_TRUE(list->GetSelections().empty());

    // Remove File takes every selected file.
    list->SetSelections({0, 1});
    SendCommand(frame.get(), wxEVT_BUTTON, ID_REMOVE);
    EXPECT_EQ(list->GetCount(), 0u);
}

TEST_F(SourceListTest, MenuKeysDoTheirCommandsInTheFieldsWithoutTouchingTheText)
{
    Fill({"a.pdf", "b.pdf", "c.pdf"});
    list->SetSelections({2});
    wxTextCtrl* field = frame->GetDestinationFileField();
    field->ChangeValue("merged");
    ShowAndFocus(field);
    field->SetInsertionPoint(3);

    Press('u', wxMOD_CONTROL);
    EXPECT_EQ(Column(list, 0), (Names{"a.pdf", "c.pdf", "b.pdf"}));
    Press('d', wxMOD_CONTROL);
    EXPECT_EQ(Column(list, 0), (Names{"a.pdf", "b.pdf", "c.pdf"}));
    EXPECT_EQ(field->GetValue(), "merged");

    wxTEST_DIALOG(Press('a', wxMOD_CONTROL), ExpectAddFiles("", ""));
    EXPECT_EQ(field->GetValue(), "merged");
    EXPECT_TRUE(field->GetStringSelection().empty());

    // Keys outside the table stay the field's: Delete edits the text, not the list.
    ShowAndFocus(field);
    field->SetInsertionPoint(0);
    Press(WXK_DELETE);
    EXPECT_EQ(field->GetValue(), "erged");
    EXPECT_EQ(list->GetCount(), 3u);

    Press('r', wxMOD_CONTROL);
    EXPECT_EQ(Column(list, 0), (Names{"a.pdf", "b.pdf"}));
    EXPECT_EQ(field->GetValue(), "erged");
}

TEST_F(SourceListTest, CtrlFInTheListBrowsesTheDestinationInsteadOfSearching)
{
    Fill({"a.pdf", "b.pdf"});
    list->SetSelections({0});
    ShowAndFocus(list);
    wxTEST_DIALOG(Press('f', wxMOD_CONTROL), wxExpectModal<wxFileDialog>("", wxID_CANCEL));
    EXPECT_EQ(list->GetSelections(), (Rows{0}));
}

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
