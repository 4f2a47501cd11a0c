// The main window: start-up, menus, panel, list and destination commands, closing.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/app.h"
#include "core/settings.h"
#include "frame/drop_target.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "frame/source_list.h"
#include "merge/command_line.h"
#include "support/expect_message.h"
#include "support/merge_wait.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/string_lists.h"

namespace
{

// Reads the name column row by row, so the tests see what the list shows. Two files of the same
// name in different folders look alike here; Paths tells them apart.
std::vector<std::string> Items(const PDFQuormerListBox* list)
{
    std::vector<std::string> items;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        items.push_back(list->GetCellText(i, PDFQuormerListBox::NameColumn).utf8_string());
    return items;
}

// Returns the full path behind each row, in list order and with duplicates kept. Where rows move
// or go, the tests compare this too, because the shown names alone could hide a path left behind
// in the wrong row.
std::vector<std::string> Paths(const PDFQuormerListBox* list)
{
    std::vector<std::string> paths;
    for (const auto& p : list->GetFilePaths())
        paths.push_back(p.utf8_string());
    return paths;
}

/// Sends a command the way a menu item or a button would.
void SendCommand(wxWindow* target, wxEventType type, int id)
{
    // The type matters as much as the id: the same command arrives as wxEVT_MENU from the menu and
    // as wxEVT_BUTTON from the panel, and the tests use both to cover both routes.
    wxCommandEvent event(type, id);
    event.SetEventObject(target);
    // Handlers run before this returns, so callers can check the effect on the next line. A
    // handler that opens a modal dialog would block here, which is why such calls are wrapped in
    // wxTEST_DIALOG.
    target->ProcessWindowEvent(event);
}

/// The frame the application made its top window, as a frame of ours.
PDFQuormerFrame* TopFrame()
{
    // Null when there is no top window or it is of another class, so callers check the result
    // before they use it.
    return dynamic_cast<PDFQuormerFrame*>(wxTheApp->GetTopWindow());
}

/// Lets the library finish closing windows.
void FlushPendingDeletes()
{
    // Closing a top-level window only queues it for deletion, and idle processing is what deletes
    // it. Tests that close a frame call this before they read the settings its destruction writes.
    for (int i = 0; i < 5; ++i)
        wxTheApp->ProcessIdle();
}

// Every test gets a new fixture and with it a new directory, where the prepared settings file is
// put before the frame is made. A frame held in a test's local variable is destroyed before this
// member, so it can still store its geometry there.
class FrameTest : public ::testing::Test
{
protected:
    TempDir dir{true};

    // Builds the frame directly, without the application's OnInit, so no language question comes
    // up and the window stays hidden until a test shows it. The caller owns the frame, and letting
    // the pointer go destroys it at once, without the pending-delete queue.
    std::unique_ptr<PDFQuormerFrame> MakeFrame()
    {
        return std::make_unique<PDFQuormerFrame>("ZAD Uzodave", wxPoint(50, 50), wxSize(-1, -1));
    }
};

} // namespace

TEST_F(FrameTest, WithoutSettingsFileStartsEmptyWithDefaults)
{
    auto frame = MakeFrame();
    EXPECT_TRUE(frame->GetDestinationFolderField()->GetValue().empty());
    EXPECT_TRUE(frame->GetDestinationFileField()->GetValue().empty());
    EXPECT_FALSE(frame->GetPreferences().leaveOpen || frame->GetPreferences().resetSourceList
                 || frame->GetPreferences().resetSecurity || frame->GetPreferences().openFile);
    EXPECT_EQ(frame->GetPreferences().ghostscriptArgs, DefaultGhostscriptArgs);
    // No stored path: the Ghostscript found on the search path, so a new user can merge at once.
    EXPECT_EQ(frame->GetPreferences().ghostscriptPath,
              RunCapture("command -v gs").substr(0, frame->GetPreferences().ghostscriptPath.length()));
    // The comparison above cuts the command's output to the length of the path, which drops the
    // newline at its end. An empty path would match an empty prefix, so this check is what gives
    // that comparison its meaning.
    EXPECT_FALSE(frame->GetPreferences().ghostscriptPath.empty());
    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 2);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Welcome to ZAD Uzodave");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), "Security: none");
    EXPECT_EQ(frame->GetSecurity().level, SecurityLevel::None);
    EXPECT_EQ(frame->GetSecurity().permissions, -4);
}

TEST_F(FrameTest, TakesItsValuesFromThePreparedSettingsFile)
{
    WriteFileText(dir / "PDFQuormer.ini", "[Ghostscript]\nGSPath=\nGSArgs=-q %INFILES% $HOME\n"
                                          "[Options]\nLeaveOpen=1\nResetSourceList=2\nResetSecurity=1\nOpenFile=yes\n"
                                          "[Destination]\nFolder=/tmp/out dir\nFile=merged.pdf\n");
    auto frame = MakeFrame();
    // A stored empty path wins over the one found on the search path.
    EXPECT_TRUE(frame->GetPreferences().ghostscriptPath.empty());
    // The template comes back exactly as stored: neither %INFILES% nor $HOME is expanded on
    // reading.
    EXPECT_EQ(frame->GetPreferences().ghostscriptArgs, "-q %INFILES% $HOME");
    // Of the four stored flags only the two written as 1 read as set; the 2 and the yes below both
    // read as off.
    EXPECT_TRUE(frame->GetPreferences().leaveOpen);
    EXPECT_FALSE(frame->GetPreferences().resetSourceList);
    EXPECT_TRUE(frame->GetPreferences().resetSecurity);
    EXPECT_FALSE(frame->GetPreferences().openFile);
    EXPECT_EQ(frame->GetDestinationFolderField()->GetValue(), "/tmp/out dir");
    EXPECT_EQ(frame->GetDestinationFileField()->GetValue(), "merged.pdf");
}

// An empty GSArgs counts as no value and gives the default, whereas an empty GSPath, as the test
// above shows, is kept as it is.
TEST_F(FrameTest, EmptyArgumentTemplateReadsAsTheDefault)
{
    WriteFileText(dir / "PDFQuormer.ini", "[Ghostscript]\nGSPath=/opt/gs\nGSArgs=\n");
    auto frame = MakeFrame();
    EXPECT_EQ(frame->GetPreferences().ghostscriptPath, "/opt/gs");
    EXPECT_EQ(frame->GetPreferences().ghostscriptArgs, DefaultGhostscriptArgs);
}

TEST_F(FrameTest, HasTheMenusOfItsCommands)
{
    auto frame = MakeFrame();
    wxMenuBar* bar = frame->GetMenuBar();
    // Stops the test on a wrong count, since the labels below are looked up by position.
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Edit");
    EXPECT_EQ(bar->GetMenuLabel(2), "&Help");
    // Relies on the ids from ID_ADD_FILES to ID_ABOUT being consecutive and each having a menu
    // item. A new id placed between them without an item makes this loop fail.
    for (int id = ID_ADD_FILES; id <= ID_ABOUT; ++id)
        EXPECT_NE(bar->FindItem(id), nullptr) << id;
    EXPECT_EQ(bar->FindItem(ID_QUORM)->GetItemLabel(), "&Quorm\tCtrl+B");
    EXPECT_EQ(bar->FindItem(ID_MOVE_DOWN)->GetItemLabel(), "Move &Down\tCtrl+D");
    // Ctrl+D is Move Down's alone.
    EXPECT_EQ(bar->FindItem(ID_DEST_DIRECTORY)->GetItemLabel().Find("Ctrl+D"), wxNOT_FOUND);
    EXPECT_EQ(bar->FindItem(ID_PREFERENCES)->GetHelp(), "ZAD Uzodave Preferences");
    EXPECT_EQ(bar->FindItem(ID_PREFERENCES)->GetItemLabel(), "&Preferences\tAlt+ENTER");
    EXPECT_EQ(bar->FindItem(ID_REDO)->GetItemLabel(), "R&edo\tCtrl+Shift+Z");
}

TEST_F(FrameTest, OpensTheFirstTimeShowingEightRowsAndWholeNames)
{
    auto frame = MakeFrame();
    PDFQuormerListBox* list = frame->GetSourceList();
    const wxString name = "Quarterly report 2024-Q3 (final v2).pdf";
    wxArrayString paths;
    // Twelve rows are more than the eight that must fit, so the eighth is a real row with others
    // after it. The same path each time is fine, because the list keeps duplicates.
    for (int i = 0; i < 12; ++i)
        paths.Add("/home/user/Documents/Reports/" + name);
    frame->AddSourceFiles(paths);
    frame->Show();
    // Row heights and the column width settle only after the window is shown, so the test polls
    // for them instead of measuring at once.
    ASSERT_TRUE(WaitUntil([&] {
        return list->GetItemRect(list->ItemAt(0)).height > 0
               && list->GetColumn(PDFQuormerListBox::NameColumn)->GetWidth() >= list->GetTextExtent(name).x;
    }));
    EXPECT_GT(frame->GetSize().y, frame->GetMinSize().y);
    const wxRect eighth = list->GetItemRect(list->ItemAt(7));
    // A row without a rectangle would pass the comparison of its bottom edge below, so its height
    // is checked first.
    EXPECT_GT(eighth.height, 0);
    EXPECT_LE(eighth.GetBottom(), list->GetClientSize().y) << "the eighth row is not shown whole";
    EXPECT_GE(list->GetColumn(PDFQuormerListBox::NameColumn)->GetWidth(), list->GetTextExtent(name).x)
        << "an ordinary name is cut";
}

TEST_F(FrameTest, ListKeepsFullPathsDuplicatesAndOrder)
{
    auto frame = MakeFrame();
    PDFQuormerListBox* list = frame->GetSourceList();
    frame->AddSourceFiles(Strings({"/a/one.pdf", "/b/one.pdf", "/a/two.pdf", "/a/one.pdf"}));
    EXPECT_EQ(Items(list), (std::vector<std::string>{"one.pdf", "one.pdf", "two.pdf", "one.pdf"}));
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/a/one.pdf", "/b/one.pdf", "/a/two.pdf", "/a/one.pdf"}));

    // Row 1 is /b/one.pdf, which shows the same name as rows 0 and 3. Only that row may go, so
    // removal has to work by position and not by name.
    list->SetSelections({1});
    SendCommand(frame.get(), wxEVT_MENU, ID_REMOVE);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/a/one.pdf", "/a/two.pdf", "/a/one.pdf"}));
    // The file that took its place is selected.
    EXPECT_EQ(list->GetSelections(), std::vector<size_t>{1});
    list->SetSelections({});
    SendCommand(frame.get(), wxEVT_BUTTON, ID_REMOVE); // nothing selected: nothing happens
    EXPECT_EQ(list->GetCount(), 3u);

    SendCommand(frame.get(), wxEVT_MENU, ID_REMOVE_ALL);
    EXPECT_EQ(list->GetCount(), 0u);
    EXPECT_TRUE(list->GetFilePaths().empty());
    // Emptying a list that is already empty must do nothing.
    SendCommand(frame.get(), wxEVT_MENU, ID_REMOVE_ALL);
    EXPECT_EQ(list->GetCount(), 0u);
}

TEST_F(FrameTest, MoveUpAndDownByMenuAndButton)
{
    auto frame = MakeFrame();
    PDFQuormerListBox* list = frame->GetSourceList();
    frame->AddSourceFiles(Strings({"/d/one.pdf", "/d/two.pdf", "/d/three.pdf"}));

    SendCommand(frame.get(), wxEVT_MENU, ID_MOVE_DOWN); // nothing selected
    EXPECT_EQ(Items(list), (std::vector<std::string>{"one.pdf", "two.pdf", "three.pdf"}));

    list->SetSelections({0});
    // The refused move must also leave row 0 selected, because the Move Down that follows acts on
    // the selection: one, two, three becomes two, one, three.
    SendCommand(frame.get(), wxEVT_BUTTON, ID_MOVE_UP); // already first
    SendCommand(frame.get(), wxEVT_MENU, ID_MOVE_DOWN);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"two.pdf", "one.pdf", "three.pdf"}));
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/d/two.pdf", "/d/one.pdf", "/d/three.pdf"}));
    // The selection follows the file from row 0 to row 1. The repeated moves below depend on this,
    // as nothing selects the file again.
    EXPECT_EQ(list->GetSelections(), std::vector<size_t>{1});

    // Moves one.pdf from row 1 to row 2; the second press finds it last and changes neither the
    // order nor the selection.
    SendCommand(frame.get(), wxEVT_BUTTON, ID_MOVE_DOWN);
    SendCommand(frame.get(), wxEVT_BUTTON, ID_MOVE_DOWN); // already last
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/d/two.pdf", "/d/three.pdf", "/d/one.pdf"}));
    EXPECT_EQ(list->GetSelections(), std::vector<size_t>{2});

    SendCommand(frame.get(), wxEVT_MENU, ID_MOVE_UP);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/d/two.pdf", "/d/one.pdf", "/d/three.pdf"}));
    EXPECT_EQ(list->GetSelections(), std::vector<size_t>{1});
}

TEST_F(FrameTest, DropAnywhereAddsOnlyPdfAndPostScriptInOrder)
{
    auto frame = MakeFrame();
    auto* target = dynamic_cast<PDFQuormerDropTarget*>(frame->GetDropTarget());
    ASSERT_NE(target, nullptr);
    // The extension is compared without regard to case, so D.PDF is taken, while b.txt and the
    // name without an extension are left out and the rest keep their order.
    EXPECT_TRUE(target->OnDropFiles(0, 0, Strings({"/d/a.pdf", "/d/b.txt", "/d/c.ps", "/d/D.PDF", "/d/noext"})));
    EXPECT_EQ(Paths(frame->GetSourceList()), (std::vector<std::string>{"/d/a.pdf", "/d/c.ps", "/d/D.PDF"}));
    // A drop with no usable file still reports success; it just adds nothing, so the count stays
    // at 3.
    EXPECT_TRUE(target->OnDropFiles(0, 0, Strings({"/d/notes.txt"})));
    EXPECT_EQ(frame->GetSourceList()->GetCount(), 3u);

    // The text fields would otherwise take a dropped file as text.
    for (wxWindow* field : {static_cast<wxWindow*>(frame->GetDestinationFolderField()),
                            static_cast<wxWindow*>(frame->GetDestinationFileField())})
    {
        // Each field needs a drop target of its own, as the one set on the frame does not replace
        // a text control's own handling.
        auto* fieldTarget = dynamic_cast<PDFQuormerDropTarget*>(field->GetDropTarget());
        ASSERT_NE(fieldTarget, nullptr);
        EXPECT_TRUE(fieldTarget->OnDropFiles(0, 0, Strings({"/e/more.ps"})));
    }
    // Three files from before, plus /e/more.ps once through each of the two fields, makes five.
    EXPECT_EQ(frame->GetSourceList()->GetCount(), 5u);
    EXPECT_TRUE(frame->GetDestinationFolderField()->GetValue().empty());
}

TEST_F(FrameTest, ChosenDestinationFileRewritesBothFields)
{
    auto frame = MakeFrame();
    // The path is split at its last separator, and the name keeps the extension it was chosen
    // with: .txt is not replaced.
    frame->ApplyChosenDestinationFile("/srv/out/x.txt");
    EXPECT_EQ(frame->GetDestinationFolderField()->GetValue(), "/srv/out");
    EXPECT_EQ(frame->GetDestinationFileField()->GetValue(), "x.txt");
    // Choosing a folder alone changes only the folder field; the file name from the step before
    // must survive.
    frame->ApplyChosenFolder("/home/user/pdfs");
    EXPECT_EQ(frame->GetDestinationFolderField()->GetValue(), "/home/user/pdfs");
    EXPECT_EQ(frame->GetDestinationFileField()->GetValue(), "x.txt");
}

TEST_F(FrameTest, FileDialogsLeaveWorkingDirectoryAndListAlone)
{
    auto frame = MakeFrame();
    const wxString cwd = wxFileName::GetCwd();
    // wxTEST_DIALOG answers the dialog without a user and fails if it never opens. The answer
    // carries a path but ends in Cancel, so a handler that ignored the result would add /tmp/x.pdf
    // to the list.
    wxTEST_DIALOG(SendCommand(frame.get(), wxEVT_BUTTON, ID_ADD_FILES),
                  wxExpectModal<wxFileDialog>("/tmp/x.pdf", wxID_CANCEL));
    EXPECT_EQ(frame->GetSourceList()->GetCount(), 0u);
    wxTEST_DIALOG(SendCommand(frame.get(), wxEVT_MENU, ID_DEST_FILENAME),
                  wxExpectModal<wxFileDialog>("/tmp/x.pdf", wxID_CANCEL));
    EXPECT_TRUE(frame->GetDestinationFileField()->GetValue().empty());
    // A file dialog can change the process's working directory, which would alter what relative
    // paths mean afterwards.
    EXPECT_EQ(wxFileName::GetCwd(), cwd);
}

namespace
{
/// Answers the save dialog for the destination: checks where it starts, then cancels.
class ExpectSaveDialog : public wxExpectModalBase<wxFileDialog, ExpectSaveDialog>
{
public:
    ExpectSaveDialog(wxString folder, wxString file) : m_folder(std::move(folder)), m_file(std::move(file)) {}

protected:
    // Runs in place of the real modal loop, and what it returns becomes the result of ShowModal.
    // Cancelling leaves the destination fields as they were, so one test can open the dialog
    // twice.
    int OnInvoked(wxFileDialog* dialog) const override
    {
        if (dialog->GetDirectory() != m_folder)
            wxFAIL_MSG("opened in \"" + dialog->GetDirectory() + "\"");
        if (dialog->GetFilename() != m_file)
            wxFAIL_MSG("offers \"" + dialog->GetFilename() + "\"");
        return wxID_CANCEL;
    }

private:
    wxString m_folder;
    wxString m_file;
};
} // namespace

TEST_F(FrameTest, TheSaveDialogStartsInTheHomeFolderWithMergedPdfWhileTheFieldsAreEmpty)
{
    auto frame = MakeFrame();
    ASSERT_TRUE(frame->GetDestinationFolderField()->IsEmpty());
    wxTEST_DIALOG(SendCommand(frame.get(), wxEVT_BUTTON, ID_DEST_FILENAME),
                  ExpectSaveDialog(wxGetHomeDir(), "merged.pdf"));
    // Fields that hold a destination are where it starts.
    frame->GetDestinationFolderField()->ChangeValue("/srv/out");
    // A name without an extension is offered with .pdf added: report becomes report.pdf.
    frame->GetDestinationFileField()->ChangeValue("report");
    wxTEST_DIALOG(SendCommand(frame.get(), wxEVT_MENU, ID_DEST_FILENAME), ExpectSaveDialog("/srv/out", "report.pdf"));
}

TEST_F(FrameTest, DestroyingTheFrameStoresItsGeometry)
{
    {
        // The inner block destroys the frame before the settings are read below. The negative x
        // checks that a window partly off the left edge is stored as it is and not clipped to 0.
        PDFQuormerFrame frame("ZAD Uzodave", wxPoint(-8, 30), wxSize(700, 480));
        frame.Show();
        // A window manager may place a window elsewhere when it is first shown, so the position is
        // set again afterwards.
        frame.Move(-8, 30);
    }
    Settings settings("/MainFrame");
    // The fallback 0 differs from all four expected values, so a key that was never written fails
    // the check.
    EXPECT_EQ(settings.ReadInteger("x", 0), -8);
    EXPECT_EQ(settings.ReadInteger("y", 0), 30);
    EXPECT_EQ(settings.ReadInteger("w", 0), 700);
    EXPECT_EQ(settings.ReadInteger("h", 0), 480);
}

TEST_F(FrameTest, FrameCannotShrinkBelowWhatShowsThePanel)
{
    auto frame = MakeFrame();
    const wxSize minimum = frame->GetMinSize();
    // Without these floors an unset minimum of -1 would make the comparisons after the resize pass
    // for any size.
    EXPECT_GT(minimum.x, 300);
    EXPECT_GT(minimum.y, 250);
    frame->SetSize(100, 100);
    EXPECT_GE(frame->GetSize().x, minimum.x);
    EXPECT_GE(frame->GetSize().y, minimum.y);
}

// Start-up through the application object itself.

TEST_F(FrameTest, StartUpRestoresStoredGeometryAndAsksNothingWhenLanguageIsStored)
{
    // Must be written before OnInit, which reads it. The stored LangID keeps the language question
    // away; nothing here would answer that dialog.
    WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nx=120\ny=90\nw=640\nh=470\nLangID=1\n");
    ASSERT_TRUE(wxGetApp().OnInit());
    PDFQuormerFrame* frame = TopFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "ZAD Uzodave");
    EXPECT_EQ(frame->GetPosition(), wxPoint(120, 90));
    EXPECT_EQ(frame->GetSize(), wxSize(640, 470));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Welcome to ZAD Uzodave");

    frame->SetSize(-4, 60, 700, 500);
    // The frame is gone once the pending deletes are flushed, so the pointer must not be used
    // after this.
    SendCommand(frame, wxEVT_MENU, ID_EXIT);
    FlushPendingDeletes();
    Settings settings("/MainFrame");
    EXPECT_EQ(settings.ReadInteger("x", 0), -4);
    EXPECT_EQ(settings.ReadInteger("w", 0), 700);
    // Storing the geometry writes to the same group and must leave the language key in it alone.
    EXPECT_EQ(settings.ReadInteger("LangID", 0), 1);
}

TEST_F(FrameTest, CloseBoxStoresGeometryLikeExit)
{
    WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nx=10\ny=20\nw=600\nh=450\nLangID=1\n");
    ASSERT_TRUE(wxGetApp().OnInit());
    PDFQuormerFrame* frame = TopFrame();
    ASSERT_NE(frame, nullptr);
    // Only the position changes, so x and y must be stored as 33 and 44 while the width stays at
    // the 600 read from the file.
    frame->Move(33, 44);
    // What the close box and Alt+F4 do: an unforced close with no handler of ours in the way.
    EXPECT_TRUE(frame->Close(false));
    FlushPendingDeletes();
    Settings settings("/MainFrame");
    EXPECT_EQ(settings.ReadInteger("x", 0), 33);
    EXPECT_EQ(settings.ReadInteger("y", 0), 44);
    EXPECT_EQ(settings.ReadInteger("w", 0), 600);
}

TEST_F(FrameTest, SizeWithoutPositionOpensAtFifty)
{
    WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nw=640\nh=470\nLangID=0\n");
    ASSERT_TRUE(wxGetApp().OnInit());
    PDFQuormerFrame* frame = TopFrame();
    ASSERT_NE(frame, nullptr);
    // With x and y missing the position falls back to 50, 50, yet the stored size is still used.
    EXPECT_EQ(frame->GetPosition(), wxPoint(50, 50));
    EXPECT_EQ(frame->GetSize(), wxSize(640, 470));
    // The application made this frame, so no local variable frees it. Deleting it here lets it
    // store its geometry while the temporary directory exists and keeps it from being the top
    // window in the next test.
    delete frame;
}

TEST_F(FrameTest, OnceTheWindowShowsStartUpSweepsAKilledRunsFolderAndSetsTheIcons)
{
    WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nLangID=1\n");
    TempDir tmp;
    ScopedEnv env;
    env.Set("TMPDIR", tmp.Path());
    // Obtains the id of a process that has certainly ended. The child leaves through _exit so that
    // it does not run the test program's exit handlers or flush its buffers a second time.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    // Until it is waited for, an ended child still holds its process id and would look alive to a
    // check by id.
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    // The folder name carries the id of the run that made it: for process 4321 it is
    // pdfquormer-4321-Ab3dE9.
    ASSERT_EQ(mkdir((tmp / ("pdfquormer-" + std::to_string(gone) + "-Ab3dE9")).c_str(), 0700), 0);

    ASSERT_TRUE(wxGetApp().OnInit());
    PDFQuormerFrame* frame = TopFrame();
    ASSERT_NE(frame, nullptr);
    // The sweep may still be pending when OnInit returns, so the test waits for the folder to go.
    EXPECT_TRUE(WaitUntil([&] { return FolderEntries(tmp.Path()).empty(); })) << "the stale folder stays";
    EXPECT_EQ(frame->GetIcons().GetIconCount(), 3u);
    delete frame;
}

namespace
{

/// Picks an entry of the language list and checks how the list is offered.
class ChooseLanguage : public wxExpectModalBase<wxSingleChoiceDialog, ChooseLanguage>
{
public:
    // The index is a row of the list; a negative one stands for cancelling the dialog.
    explicit ChooseLanguage(int index) : m_index(index) {}

protected:
    int OnInvoked(wxSingleChoiceDialog* dialog) const override
    {
        if (dialog->GetSelection() != 0)
            wxFAIL_MSG("the list must open on System default");
        if (dialog->GetTitle() != "Language")
            wxFAIL_MSG("unexpected caption " + dialog->GetTitle());
        if (m_index < 0)
            return wxID_CANCEL;
        // Without a user's click the row has to be set here, since the caller asks the dialog for
        // its selection after wxID_OK.
        dialog->SetSelection(m_index);
        return wxID_OK;
    }

private:
    int m_index;
};

} // namespace

TEST_F(FrameTest, FirstStartAsksForTheLanguageAndStoresTheChoice)
{
    wxTEST_DIALOG(ASSERT_TRUE(wxGetApp().OnInit()), ChooseLanguage(3));
    // What is stored is not the row number: row 3 gives 87 here, and row 5 gives 175 in the menu
    // test below. The fallback -1 would show a missing key.
    EXPECT_EQ(Settings("/MainFrame").ReadInteger("LangID", -1), 87);
    delete TopFrame();
}

TEST_F(FrameTest, CancellingTheFirstStartQuestionStoresNothing)
{
    // Cancelling the question does not cancel the start: OnInit still succeeds and the window is
    // made.
    wxTEST_DIALOG(ASSERT_TRUE(wxGetApp().OnInit()), ChooseLanguage(-1));
    ASSERT_NE(TopFrame(), nullptr);
    EXPECT_EQ(TopFrame()->GetStatusBar()->GetStatusText(0), "Welcome to ZAD Uzodave");
    delete TopFrame();
    // The geometry was written on the way out, the language was not.
    Settings settings("/MainFrame");
    EXPECT_TRUE(settings.HasKey("x"));
    // The key must be absent and not 0, because a stored 0 is an answer too and lets the program
    // start without asking.
    EXPECT_FALSE(settings.HasKey("LangID"));
}

TEST_F(FrameTest, SelectLanguageFromTheMenuStoresAndAsksForRestart)
{
    WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nLangID=0\n");
    auto frame = MakeFrame();
    // The stored language chosen again: no message, nothing written.
    wxTEST_DIALOG(SendCommand(frame.get(), wxEVT_MENU, ID_SELECT_LANGUAGE), ChooseLanguage(0));
    EXPECT_EQ(Settings("/MainFrame").ReadInteger("LangID", -1), 0);

    // The dialogs are expected in this order: first the list, then the message. In the call above
    // only the list is expected, so an extra message there would fail the test.
    wxTEST_DIALOG(SendCommand(frame.get(), wxEVT_MENU, ID_SELECT_LANGUAGE), ChooseLanguage(5),
                  ExpectMessage("Please restart ZAD Uzodave for changes to take effect.", wxID_OK, "ZAD Uzodave"));
    EXPECT_EQ(Settings("/MainFrame").ReadInteger("LangID", -1), 175);
    // The running program keeps its language.
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Welcome to ZAD Uzodave");
}

TEST_F(FrameTest, FilesOnTheCommandLineJoinTheListInOrderLikeADrop)
{
    WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nLangID=1\n");
    // The first entry is the program's own name and is not treated as a file. The relative
    // given.pdf is listed with its full path, and twice because it is given twice.
    wxGetApp().SetArguments({"pdfquormer", "--help", "given.pdf", "/abs/Other.PS", "notes.txt", "given.pdf"});
    ASSERT_TRUE(wxGetApp().OnInit());
    // The application object is shared by all tests, so arguments left in it would add files at
    // the next start-up.
    wxGetApp().SetArguments({});
    ASSERT_NE(TopFrame(), nullptr);
    EXPECT_EQ(Paths(TopFrame()->GetSourceList()),
              (std::vector<std::string>{dir / "given.pdf", "/abs/Other.PS", dir / "given.pdf"}));
    // The others are told, with the first one's name.
    EXPECT_EQ(TopFrame()->GetStatusBar()->GetStatusText(0),
              "Skipped 2 files that are not PDF or PostScript, the first: --help");
    delete TopFrame();
}

namespace
{

/// Shows the language list for real and records how many entries it shows whole.
class CountVisibleLanguages : public wxExpectModalBase<wxSingleChoiceDialog, CountVisibleLanguages>
{
public:
    // The count goes out through a pointer because OnInvoked is const and returns only the
    // dialog's result. The integer belongs to the test and must outlive the dialog.
    explicit CountVisibleLanguages(int* visible) : m_visible(visible) {}

protected:
    int OnInvoked(wxSingleChoiceDialog* dialog) const override
    {
        // Shown without a modal loop, because the list has real row heights only once it is on the
        // screen.
        dialog->Show();
        wxListBox* list = nullptr;
        for (wxWindow* child : dialog->GetChildren())
        {
            if (auto* found = dynamic_cast<wxListBox*>(child))
                list = found;
        }
        // Without a list box nothing is written, and the caller's -1 makes the test fail. If the
        // wait runs out, the count reached so far is recorded and the test judges it.
        if (list)
        {
            // The dialog grows its list once the rows' heights are known.
            WaitUntil([list] { return list->GetCountPerPage() >= static_cast<int>(list->GetCount()); });
            *m_visible = list->GetCountPerPage();
        }
        dialog->Hide();
        return wxID_CANCEL;
    }

private:
    int* m_visible;
};

} // namespace

TEST_F(FrameTest, LanguageListShowsAllSevenEntriesWhole)
{
    int visible = -1;
    wxTEST_DIALOG(ASSERT_TRUE(wxGetApp().OnInit()), CountVisibleLanguages(&visible));
    // At least seven, since the visible area may have room for more rows than the list has
    // entries.
    EXPECT_GE(visible, 7);
    delete TopFrame();
}
