// The pages of each file: the Select Pages dialog, the quarter turns, the list's Pages cells and
// what Quorm hands the merge.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/select_pages_dialog.h"
#include "support/expect_message.h"
#include "support/fixtures.h"
#include "support/source_list_fixture.h"

namespace
{
// Drives page choices and quarter turns through the main window: PDFs go in by way of the frame,
// commands are sent to it for the selected rows, and the results are read back from the list's
// cells, its total and the merge request. The fixture writes real files and waits for their page
// counts, because the dialog checks what is typed against them. Commands act on the current
// selection, so a test selects before it sends. Rows count from 0, pages from 1.
class SelectPagesTest : public SourceListTest
{
protected:
    /// Adds PDFs of these page counts, named a.pdf, b.pdf..., and waits for their counts.
    void AddPdfs(std::initializer_list<int> pageCounts)
    {
        wxArrayString paths;
        char name = 'a';
        for (const int pages : pageCounts)
        {
            // One page is written for each label, so {12, 3} gives a.pdf twelve pages and b.pdf
            // three.
            std::vector<std::string> labels;
            for (int page = 1; page <= pages; ++page)
                labels.push_back(std::to_string(page));
            // The letter is stepped after use and starts at 'a' on each call, so a second call in
            // one test would give the same names again.
            const std::string path = dir / (std::string(1, name++) + ".pdf");
            ASSERT_TRUE(WritePdf(path, labels));
            paths.Add(wxString::FromUTF8(path));
        }
        frame->AddSourceFiles(paths);
        ASSERT_TRUE(WaitUntil([&] {
            for (unsigned row = 0; row < list->GetCount(); ++row)
                if (list->GetPageCount(row) < 0)
                    return false;
            return true;
        })) << "the pages were never counted";
    }

    Names Pages() const { return Column(list, PDFQuormerListBox::PagesColumn); }

    bool Enabled(int id) const { return frame->GetMenuBar()->IsEnabled(id); }

    /// Opens Select Pages from the menu on the selected file and answers it with `handler`.
    void SelectPages(std::function<int(SelectPagesDialog*)> handler)
    {
        ASSERT_TRUE(Enabled(ID_SELECT_PAGES));
        // The handler answers the modal dialog in place of a user, and the id it returns becomes
        // the dialog's result. A dialog that does not open fails the test.
        wxTEST_DIALOG(SendCommand(frame.get(), wxEVT_MENU, ID_SELECT_PAGES),
                      AnswerDialog<SelectPagesDialog>(std::move(handler)));
    }

    /// Types `text` and chooses OK.
    void ChoosePages(const char* text)
    {
        SelectPages([&](SelectPagesDialog* d) {
            d->GetPagesField()->SetValue(text);
            EXPECT_TRUE(PressSave(d)) << text;
            return wxID_OK;
        });
    }
};

/// The line under the field, read as one line (it is wrapped to the dialog's width).
std::string LineOf(SelectPagesDialog* dialog)
{
    wxString line = dialog->GetPagesLine()->GetLabel();
    line.Replace("\n", " ");
    return line.utf8_string();
}
} // namespace

TEST_F(SelectPagesTest, TheDialogSaysWhatTheTextChoosesAndRefusesWhatDoesNotFit)
{
    AddPdfs({12, 3});
    list->SetSelections({0});
    EXPECT_EQ(frame->GetMenuBar()->FindItem(ID_SELECT_PAGES)->GetItemLabelText(), "Select Pages...");

    SelectPages([&](SelectPagesDialog* d) {
        EXPECT_EQ(d->GetTitle(), "Select Pages");
        wxWindow* ok = d->FindWindow(wxID_OK);
        EXPECT_EQ(d->GetPagesField()->GetValue(), "");
        EXPECT_EQ(LineOf(d), "12 of 12 pages");
        EXPECT_TRUE(ok->IsEnabled());
        struct Case
        {
            const char* text;
            const char* line;
            bool valid;
        };
        // Of 12 pages, "1-3,7, z" takes 1, 2, 3, 7 and 12, which is five; "5-" takes 5 to 12,
        // which is eight; "z-1" is the whole file backwards, still twelve; "r2" is page 11 alone.
        // The last three fail in different ways, and each has its own message.
        const Case cases[] = {
            {"1-3,7, z", "5 of 12 pages", true},
            {"5-", "8 of 12 pages", true},
            {"z-1", "12 of 12 pages", true},
            {"r2", "1 of 12 pages", true},
            {"1-13", "page 13 is past the end: this file has 12 pages", false},
            {"0", "page 0 does not exist: pages are counted from 1", false},
            {"1;2",
             "\"1;2\" is not a page range: write pages as in 1-3,7,z (z is the last page, r2 the "
             "second-to-last)",
             false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.text);
            // SetValue sends a text event as typing does, unlike ChangeValue, and the line and the
            // OK button follow from it.
            d->GetPagesField()->SetValue(c.text);
            EXPECT_EQ(LineOf(d), c.line);
            EXPECT_EQ(ok->IsEnabled(), c.valid);
        }
        // Refused even when OK is pressed regardless.
        EXPECT_FALSE(PressSave(d));
        // Pages 2, 3, 4 and 12 make four. The outer spaces are gone when the dialog opens again,
        // the inner ones are kept.
        d->GetPagesField()->SetValue(" 2 - 4, z ");
        EXPECT_TRUE(PressSave(d));
        return wxID_OK;
    });
    EXPECT_EQ(Pages(), (Names{"4 of 12", "3"}));
    EXPECT_EQ(list->GetTotalLabel()->GetLabel(), "2 files, 7 pages");

    // It opens on the choice; Cancel keeps it, and all pages in order is no choice at all.
    SelectPages([&](SelectPagesDialog* d) {
        EXPECT_EQ(d->GetPagesField()->GetValue(), "2 - 4, z");
        EXPECT_EQ(LineOf(d), "4 of 12 pages");
        // A valid text is left in the field, so a dialog that stored it despite Cancel would show
        // "1 of 12".
        d->GetPagesField()->SetValue("1");
        return wxID_CANCEL;
    });
    EXPECT_EQ(Pages(), (Names{"4 of 12", "3"}));
    ChoosePages("1-z");
    EXPECT_EQ(Pages(), (Names{"12", "3"}));
    // Stored as an empty text and not as "1-z", so the cell goes back to the bare count.
    EXPECT_EQ(list->GetChoice(0).pages, "");
}

TEST_F(SelectPagesTest, ChoicesAndTurnsGoWithTheirFilesThroughMovesSortsDragsUndoAndRemoval)
{
    AddPdfs({3, 5, 2});
    list->SetSelections({1});
    ChoosePages("z");
    SendCommand(frame.get(), wxEVT_MENU, ID_ROTATE_RIGHT);
    const Names chosen = {"3", "1 of 5, turned right", "2"};
    EXPECT_EQ(Pages(), chosen);

    SendCommand(frame.get(), wxEVT_MENU, ID_MOVE_UP);
    EXPECT_EQ(NamesIn(list), (Names{"b.pdf", "a.pdf", "c.pdf"}));
    EXPECT_EQ(Pages(), (Names{"1 of 5, turned right", "3", "2"}));
    list->SetSelections({0});
    // The second number is a border counted before the dragged row is lifted out: 3 is the end of
    // three rows, and b.pdf goes from row 0 to row 2.
    ASSERT_TRUE(DragSelection(0, 3));
    EXPECT_EQ(Pages(), (Names{"3", "2", "1 of 5, turned right"}));
    SendCommand(frame.get(), wxEVT_MENU, ID_SORT_BY_NAME);
    EXPECT_EQ(Pages(), chosen);

    // Each step back, the turn and the choice last.
    SendCommand(frame.get(), wxEVT_MENU, ID_UNDO);
    EXPECT_EQ(Pages(), (Names{"3", "2", "1 of 5, turned right"}));
    SendCommand(frame.get(), wxEVT_MENU, ID_UNDO);
    SendCommand(frame.get(), wxEVT_MENU, ID_UNDO);
    EXPECT_EQ(Pages(), chosen);
    SendCommand(frame.get(), wxEVT_MENU, ID_UNDO);
    EXPECT_EQ(Pages(), (Names{"3", "1 of 5", "2"}));
    SendCommand(frame.get(), wxEVT_MENU, ID_UNDO);
    EXPECT_EQ(Pages(), (Names{"3", "5", "2"}));
    SendCommand(frame.get(), wxEVT_MENU, ID_REDO);
    SendCommand(frame.get(), wxEVT_MENU, ID_REDO);
    EXPECT_EQ(Pages(), chosen);

    // Removed with its file, back with it.
    list->SetSelections({1});
    SendCommand(frame.get(), wxEVT_MENU, ID_REMOVE);
    EXPECT_EQ(Pages(), (Names{"3", "2"}));
    // Three pages of a.pdf and two of c.pdf. With b.pdf back its one chosen page counts again, not
    // its five, which makes six.
    EXPECT_EQ(list->GetTotalLabel()->GetLabel(), "2 files, 5 pages");
    SendCommand(frame.get(), wxEVT_MENU, ID_UNDO);
    EXPECT_EQ(Pages(), chosen);
    EXPECT_EQ(list->GetTotalLabel()->GetLabel(), "3 files, 6 pages");

    // A file read again with fewer pages keeps the choice as typed; no total is made up.
    list->SetSelections({0});
    ChoosePages("2-3");
    EXPECT_EQ(Pages(), (Names{"2 of 3", "1 of 5, turned right", "2"}));
    // With two pages left the stored 2-3 no longer fits, so the cell shows its text instead of a
    // count.
    list->SetPageCount(list->GetPath(0), 2);
    EXPECT_EQ(Pages(), (Names{"2-3", "1 of 5, turned right", "2"}));
    EXPECT_EQ(frame->BuildMergeRequest().choices[0].pages, "2-3");
    EXPECT_EQ(list->GetTotalLabel()->GetLabel(), "3 files");
}

// A right turn adds one quarter and a left turn takes one away, both modulo four: 1 reads turned
// right, 2 upside down, 3 turned left, and 0 leaves the cell as the bare count.
TEST_F(SelectPagesTest, FourTurnsEitherWayAreNoneAndEachTurnCanBeUndone)
{
    AddPdfs({1, 2, 3});
    list->SetSelections({0, 2});
    EXPECT_EQ(frame->GetMenuBar()->FindItem(ID_ROTATE_RIGHT)->GetItemLabelText(), "Rotate Right");
    EXPECT_EQ(frame->GetMenuBar()->FindItem(ID_ROTATE_LEFT)->GetItemLabelText(), "Rotate Left");
    const Names turns[] = {{"1, turned right", "2", "3, turned right"},
                           {"1, upside down", "2", "3, upside down"},
                           {"1, turned left", "2", "3, turned left"},
                           {"1", "2", "3"}};
    for (const Names& after : turns)
    {
        SendCommand(frame.get(), wxEVT_MENU, ID_ROTATE_RIGHT);
        EXPECT_EQ(Pages(), after);
    }
    SendCommand(frame.get(), wxEVT_MENU, ID_ROTATE_LEFT);
    EXPECT_EQ(Pages(), turns[2]);
    for (int i = 0; i < 3; ++i)
        SendCommand(frame.get(), wxEVT_MENU, ID_ROTATE_LEFT);
    EXPECT_EQ(Pages(), turns[3]);
    EXPECT_EQ(list->GetChoice(0).quarterTurns, 0);
    // The last left turn went from 1 to 0, so undoing it leaves the files turned right once.
    SendCommand(frame.get(), wxEVT_MENU, ID_UNDO);
    EXPECT_EQ(Pages(), turns[0]);
    // The turns leave the selection alone.
    EXPECT_EQ(list->GetSelections(), (Rows{0, 2}));
}

TEST_F(SelectPagesTest, TheCommandsAreOffWithoutAFileToChooseFromAndAnUnreadFileIsRefusedByName)
{
    AddPdfs({4, 2});
    const std::string postScript = dir / "c.ps";
    WritePostScript(postScript, {"1", "2"});
    frame->AddSourceFiles(Strings({postScript.c_str()}));
    // A PostScript file gets no page count before the merge, so the wait is for its kind. That is
    // also why it is added after AddPdfs, which waits for a count in every row.
    ASSERT_TRUE(WaitUntil([&] { return list->GetInspection(2).kind == InputKind::PostScript; }));
    struct Case
    {
        Rows selected;
        bool selectPages;
        bool rotate;
    };
    // Select Pages takes exactly one PDF, as its text is checked against one file's count; the
    // turns take several. The PostScript file in row 2 switches all three off, even beside a PDF.
    const Case cases[] = {
        {{}, false, false}, {{0}, true, true}, {{0, 1}, false, true}, {{2}, false, false}, {{1, 2}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.selected.size() << " selected");
        list->SetSelections(c.selected);
        EXPECT_EQ(Enabled(ID_SELECT_PAGES), c.selectPages);
        EXPECT_EQ(Enabled(ID_ROTATE_RIGHT), c.rotate);
        EXPECT_EQ(Enabled(ID_ROTATE_LEFT), c.rotate);
    }

    // A double click on a Pages cell opens the dialog; on the PostScript file it says why not.
    wxDataViewCtrl* view = list;
    // The event names its own row and column. The last case left rows 1 and 2 selected, yet the
    // file asked about is the one in the event.
    auto activate = [&](size_t row) {
        wxDataViewEvent event(wxEVT_DATAVIEW_ITEM_ACTIVATED, view, view->GetColumn(PDFQuormerListBox::PagesColumn),
                              list->ItemAt(row));
        list->HandleWindowEvent(event);
    };
    wxTEST_DIALOG(activate(2), ExpectMessage(wxString::Format("No pages can be chosen from \"%s\": the file is "
                                                              "PostScript, whose pages are counted only when it is "
                                                              "merged.",
                                                              wxString::FromUTF8(postScript))));
    // "2,1" takes both pages in reverse. That is not the file's own order, so it stays a choice
    // and the cell says "2 of 2", not "2".
    wxTEST_DIALOG(activate(1), AnswerDialog<SelectPagesDialog>([](SelectPagesDialog* d) {
                      d->GetPagesField()->SetValue("2,1");
                      EXPECT_TRUE(PressSave(d));
                      return wxID_OK;
                  }));
    EXPECT_EQ(Pages(), (Names{"4", "2 of 2", ""}));
}

TEST_F(SelectPagesTest, QuormHandsTheMergeEachFilesChoiceInListOrderAndThePadding)
{
    AddPdfs({4, 2, 6});
    list->SetSelections({2});
    ChoosePages("5-");
    SendCommand(frame.get(), wxEVT_MENU, ID_ROTATE_LEFT);
    list->SetSelections({0});
    SendCommand(frame.get(), wxEVT_MENU, ID_ROTATE_RIGHT);
    // a.pdf is still selected and goes below b.pdf, so the request has to come in the new order:
    // b, a, c.
    SendCommand(frame.get(), wxEVT_MENU, ID_MOVE_DOWN);
    frame->GetPreferences().padOddFiles = true;

    const MergeRequest request = frame->BuildMergeRequest();
    ASSERT_EQ(request.sources.size(), 3u);
    EXPECT_EQ(request.sources[0], list->GetPath(0));
    EXPECT_TRUE(request.sources[1].EndsWith("/a.pdf"));
    ASSERT_EQ(request.choices.size(), 3u);
    EXPECT_TRUE(request.choices[0].IsWholeFile());
    EXPECT_EQ(request.choices[1].pages, "");
    EXPECT_EQ(request.choices[1].quarterTurns, 1);
    EXPECT_EQ(request.choices[2].pages, "5-");
    EXPECT_EQ(request.choices[2].quarterTurns, 3);
    EXPECT_TRUE(request.padOddFiles);
    frame->GetPreferences().padOddFiles = false;
    EXPECT_FALSE(frame->BuildMergeRequest().padOddFiles);
}
