// A merge runs beside the event loop: progress while it lasts, Cancel, closing during a
// run, and nothing left behind. Ghostscript is played by scripts that take their time.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <gtk/gtk.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <filesystem>
#include <string>
#include <vector>

#include "document/argument_template.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "frame/merge_progress.h"
#include "frame/source_list.h"
#include "support/answer_dialog.h"
#include "support/expect_message.h"
#include "support/file_times.h"
#include "support/fixtures.h"
#include "support/merge_wait.h"
#include "support/no_other_dialogs.h"
#include "support/processes.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace
{

// Drives a real main frame through merges, with a shell script in the place of Ghostscript. The
// fixture prepares one input of two pages, an old merged.pdf in the destination folder and a
// TMPDIR of its own, so leftovers show up as extra folder entries. Most runs are followed through
// the process id the script writes to pidFile: its presence shows that the script began, its
// absence that it never ran. A test sets the script before it starts the merge, then waits for the
// state it wants to look at. CommitGate holds the worker around the replacement of the
// destination, so that Cancel can arrive at a known moment.
bool ProcessAlive(const std::string& pidFile)
{
    const std::string text = ReadFileText(pidFile);
    // An empty text counts as not running: the shell creates the file before echo fills it, and
    // std::stoi would throw on an empty string.
    return !text.empty() && !ProcessGone(std::stoi(text));
}

class MergeRunTest : public ::testing::Test
{
protected:
    // Declared first, so it is destroyed after the other members; the paths used by the tests lie
    // inside it.
    TempDir dir{true};
    ScopedEnv env;
    NoOtherDialogs guard;
    PDFQuormerFrame* frame = nullptr;
    std::string tmp, out, pidFile, input;

    void SetUp() override
    {
        tmp = dir / "tmp";
        out = dir / "out";
        pidFile = dir / "gs.pid";
        ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(out.c_str(), 0700), 0);
        // Set before the frame exists and before a merge runs, so temporary files that honour
        // TMPDIR land here, where the tests expect nothing to remain.
        env.Set("TMPDIR", tmp);
        input = dir / "in.pdf";
        ASSERT_TRUE(WritePdf(input, {"P1", "P2"}));
        // This file makes Quorm ask whether to replace it, and its text shows whether a cancelled
        // or failed merge touched the destination.
        WriteFileText(out + "/merged.pdf", "the old result");

        frame = new PDFQuormerFrame("ZAD Uzodave", wxPoint(50, 50), wxSize(-1, -1));
        frame->Show();
        frame->GetPreferences().ghostscriptArgs = DefaultGhostscriptArgs;
        frame->GetPreferences().leaveOpen = true;
        frame->GetDestinationFolderField()->ChangeValue(out);
        frame->GetDestinationFileField()->ChangeValue("merged");
        wxArrayString sources;
        sources.Add(input);
        frame->AddSourceFiles(sources);
    }

    void TearDown() override
    {
        // A test that closed the window has already scheduled it for deletion, so Destroy is left
        // to the frames that are still open.
        if (frame && !wxTheApp->IsScheduledForDestruction(frame))
            frame->Destroy();
        // Destroy puts off the deletion of a frame until idle time. These passes carry it out
        // while the folder, the environment and the dialog guard still exist.
        for (int i = 0; i < 5; ++i)
            wxTheApp->ProcessIdle();
    }

    /// A Ghostscript stand-in that notes its process id, waits `seconds` (and, given a
    /// `gate`, until that file exists), then writes the input as the merged document and
    /// reports its two pages.
    void FakeGhostscript(const std::string& seconds, const std::string& gate = "")
    {
        const std::string script = dir / "fake-gs";
        // The id noted is that of the shell itself, which stays alive while sleep runs as its
        // child. The loop strips the option name from the argument, so -sOutputFile=/x/o.pdf
        // leaves /x/o.pdf in o. The output is written after the waits, so a run stopped during
        // them has produced no document.
        WriteFileText(script,
                      "#!/bin/sh\n"
                      "echo $$ > "
                          + ShellQuote(pidFile)
                          + "\n"
                            "for a in \"$@\"; do case \"$a\" in -sOutputFile=*) o=\"${a#-sOutputFile=}\";; esac; done\n"
                            "sleep "
                          + seconds + "\n"
                          + (gate.empty() ? "" : "until [ -e " + ShellQuote(gate) + " ]; do sleep 0.05; done\n")
                          + ""
                            "cat "
                          + ShellQuote(input)
                          + " > \"$o\"\n"
                            "echo 'ZADQ-PAGES 2'\n");
        chmod(script.c_str(), 0700);
        frame->GetPreferences().ghostscriptPath = script;
    }

    /// Cancels the running merge with Escape or with the progress row's Cancel button.
    void Cancel(bool escape)
    {
        if (escape)
        {
            // The event goes straight to the handlers of the frame, so neither keyboard focus nor
            // a real key press is needed, and it has been handled when the call returns.
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_ESCAPE;
            key.SetEventObject(frame);
            frame->ProcessWindowEvent(key);
        }
        else
        {
            PressButton(frame->FindWindow(ID_CANCEL_MERGE));
        }
    }

    /// Quorm, agreeing to replace the old result.
    void StartQuorm()
    {
        // Needs an old merged.pdf in place, because wxTEST_DIALOG reports a failure when the
        // expected question does not appear. The merge goes on after this returns, so callers have
        // to wait for it.
        SeenMessage question;
        wxTEST_DIALOG(SendCommand(frame, wxEVT_MENU, ID_QUORM), CaptureAnyMessage(&question, wxID_YES));
    }

    // Call it after StartQuorm, with a script that sleeps or waits at a gate. One that ends at
    // once could be gone before its id is ever seen alive.
    bool Started()
    {
        return WaitUntil([&] { return ProcessAlive(pidFile); });
    }

    std::string Status() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }

    bool CommandEnabled(int id) const { return frame->GetMenuBar()->IsEnabled(id); }
};

} // namespace

TEST_F(MergeRunTest, ProgressShowsOnlyWhileTheMergeRunsAndTheJobCannotBeChanged)
{
    // One second of sleep leaves time to look at the window while the merge runs.
    FakeGhostscript("1");
    // What a killed run left beside the destination goes with the next merge there.
    WriteFileText(out + "/.pdfq-Stale1", "left by a killed run");
    EXPECT_FALSE(frame->GetProgressPanel()->IsShown());
    StartQuorm();
    ASSERT_TRUE(Started());
    EXPECT_TRUE(frame->IsMerging());
    EXPECT_TRUE(frame->GetProgressPanel()->IsShown());
    EXPECT_EQ(Status(), "Quorming files now: rewriting with Ghostscript...");
    // Commands that would alter the job are off, while Exit stays on so that the window can still
    // be closed.
    for (int id : {ID_QUORM, ID_ADD_FILES, ID_REMOVE, ID_MOVE_UP, ID_SECURITY, ID_PREFERENCES, ID_SELECT_LANGUAGE})
        EXPECT_FALSE(CommandEnabled(id)) << id;
    EXPECT_TRUE(CommandEnabled(ID_EXIT));
    EXPECT_FALSE(frame->GetDestinationFolderField()->IsEnabled());
    EXPECT_FALSE(frame->FindWindow(ID_QUORM)->IsEnabled());

    // A second Quorm while one runs starts nothing, and asks nothing.
    SendCommand(frame, wxEVT_MENU, ID_QUORM);
    ASSERT_TRUE(WaitForMerge(frame));
    EXPECT_EQ(Status(), "Quorming completed");
    EXPECT_FALSE(frame->GetProgressPanel()->IsShown());
    EXPECT_TRUE(CommandEnabled(ID_QUORM));
    EXPECT_TRUE(frame->GetDestinationFolderField()->IsEnabled());
    // The stand-in's document, as the program finishes it: the same pages.
    EXPECT_EQ(PdfText(out + "/merged.pdf"), PdfText(input));
    // Without this, two empty texts would pass the comparison above.
    EXPECT_NE(PdfText(input), "");
    // The old result was replaced under its own name, and the stale file written at the start is
    // gone.
    EXPECT_EQ(FolderEntries(out), (std::vector<std::string>{"merged.pdf"}));
    EXPECT_TRUE(FolderEntries(tmp).empty());
}

TEST_F(MergeRunTest, CancelEndsGhostscriptAndLeavesEverythingAsItWas)
{
    const struct
    {
        const char* name;
        bool escape;
    } ways[] = {{"the Cancel button", false}, {"Escape", true}};
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.name);
        // Thirty seconds is far beyond the three allowed below, so a merge that ends in time was
        // stopped and did not simply run out.
        FakeGhostscript("30");
        StartQuorm();
        ASSERT_TRUE(Started());
        Cancel(way.escape);
        ASSERT_TRUE(WaitForMerge(frame, std::chrono::seconds(3))) << "the merge did not end within a few seconds";
        EXPECT_FALSE(ProcessAlive(pidFile));
        EXPECT_EQ(Status(), "Quorming cancelled");
        EXPECT_EQ(ReadFileText(out + "/merged.pdf"), "the old result");
        EXPECT_EQ(FolderEntries(out), (std::vector<std::string>{"merged.pdf"}));
        EXPECT_TRUE(FolderEntries(tmp).empty());
        EXPECT_EQ(frame->GetSourceList()->GetCount(), 1u);
        EXPECT_FALSE(frame->GetProgressPanel()->IsShown());
        EXPECT_TRUE(CommandEnabled(ID_QUORM));
        // Removes the old id, so that Started() in the next round cannot take it for the new
        // process.
        fs::remove(pidFile);
    }
}

TEST_F(MergeRunTest, QuormWhileAFileIsReadSaysWhichAndCancelEndsAtOnce)
{
    FakeGhostscript("0");
    auto* list = frame->GetSourceList();
    const std::string slow = dir / "slow.pdf";
    WriteSlowPdf(slow, LongSlowPdf);
    wxArrayString added;
    added.Add(wxString::FromUTF8(slow));
    frame->AddSourceFiles(added);
    // Once in.pdf is counted, slow.pdf is the one file left to wait for, which the label below
    // must say.
    ASSERT_TRUE(WaitUntil([&] { return list->GetPageCount(0) == 2; }));
    const wxStaticText* label = frame->GetProgressPanel()->GetStatusLabel();
    // The second round needs no new setup, as slow.pdf is still being read after the first cancel.
    for (const bool escape : {false, true})
    {
        SCOPED_TRACE(escape ? "Escape" : "the Cancel button");
        StartQuorm();
        ASSERT_TRUE(WaitUntil([&] {
            return label->GetLabel().StartsWith("Checking the files... waiting for slow.pdf (1 file left)");
        })) << label->GetLabel();
        Cancel(escape);
        ASSERT_TRUE(WaitForMerge(frame, std::chrono::seconds(3))) << "the cancel waited for the file";
        EXPECT_EQ(Status(), "Quorming cancelled");
        // The file is still being read here, so the merge ended without waiting for it.
        EXPECT_TRUE(list->GetCellText(1, PDFQuormerListBox::PagesColumn).StartsWith("reading"))
            << list->GetCellText(1, PDFQuormerListBox::PagesColumn);
        EXPECT_FALSE(FileExists(pidFile)) << "Ghostscript ran";
        EXPECT_EQ(ReadFileText(out + "/merged.pdf"), "the old result");
    }
}

namespace
{
/// Holds a merge's worker at one moment of its commit until the test lets it go.
class CommitGate
{
public:
    /// Holds the worker just before the rename (`afterRename` false) or just after it.
    explicit CommitGate(bool afterRename) : m_afterRename(afterRename) {}
    // A failed ASSERT returns from the test while the worker may still be held; opening the gate
    // here ends that wait.
    ~CommitGate() { Open(); }

    // The returned function keeps a pointer to this gate, so the test takes the observer off the
    // job before the gate goes out of scope.
    std::function<void(bool)> Observer()
    {
        return [this](bool replaced) {
            // The observer is told false before the rename and true after it. With m_afterRename
            // true, the call with false returns at once and the call with true is held.
            if (replaced != m_afterRename)
                return;
            std::unique_lock<std::mutex> lock(m_lock);
            m_held = true;
            // Waiting gives up the lock, so Held() and Open() can take it meanwhile. The condition
            // covers stray wake-ups and a gate that was opened before the worker arrived.
            m_changed.wait(lock, [this] { return m_open; });
        };
    }
    // Stays true after the gate opens, so one gate serves one run.
    bool Held()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_held;
    }
    void Open()
    {
        {
            // The flag changes under the lock; otherwise the change could fall between the
            // worker's check and its sleep, and the wake-up would be lost.
            std::lock_guard<std::mutex> lock(m_lock);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    // Read without the lock, since it does not change after construction.
    const bool m_afterRename;
    // Guards m_held and m_open, which the worker and the test both use.
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_open = false;
};
} // namespace

TEST_F(MergeRunTest, CancelHoldsUntilTheDestinationIsReplacedAndIsOffAfterIt)
{
    const struct
    {
        const char* what;
        MergeMethod method;
        bool afterRename;
    } cases[] = {
        {"Ghostscript, Cancel when the result is checked and flushed", MergeMethod::Ghostscript, false},
        {"Ghostscript, Cancel once the destination is replaced", MergeMethod::Ghostscript, true},
        {"copying pages, Cancel when the result is checked and flushed", MergeMethod::Copy, false},
        {"copying pages, Cancel once the destination is replaced", MergeMethod::Copy, true},
    };
    // No sleep is needed, because the gate does the holding.
    FakeGhostscript("0");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The rounds that go past the rename leave a new document here, so the old text is put
        // back for the next one.
        WriteFileText(out + "/merged.pdf", "the old result");
        frame->GetPreferences().mergeMethod = c.method;
        CommitGate gate(c.afterRename);
        frame->GetMergeJob().SetCommitObserver(gate.Observer());
        StartQuorm();
        ASSERT_TRUE(WaitUntil([&] { return gate.Held(); }, std::chrono::minutes(1)))
            << "the merge never reached its commit";
        wxWindow* cancel = frame->FindWindow(ID_CANCEL_MERGE);
        // After the rename the button may take a moment to go off, so that case waits; before it,
        // the button must simply still be on.
        if (c.afterRename)
            EXPECT_TRUE(WaitUntil([&] { return !cancel->IsEnabled(); })) << "Cancel is still on after the rename";
        else
            EXPECT_TRUE(cancel->IsEnabled());
        // Both ways of cancelling, at the same moment; the job ignores a button that is
        // off even when its event arrives.
        PressButton(cancel);
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(frame);
        frame->ProcessWindowEvent(key);
        // Both cancels were delivered while the worker stood still, so they fall exactly before or
        // after the rename, not somewhere near it.
        gate.Open();
        ASSERT_TRUE(WaitForMerge(frame));
        // The observer points into the gate, which is destroyed at the end of this round.
        frame->GetMergeJob().SetCommitObserver(nullptr);
        if (c.afterRename)
        {
            EXPECT_EQ(Status(), "Quorming completed");
            EXPECT_EQ(PdfText(out + "/merged.pdf"), PdfText(input));
        }
        else
        {
            EXPECT_EQ(Status(), "Quorming cancelled");
            EXPECT_EQ(ReadFileText(out + "/merged.pdf"), "the old result");
        }
        EXPECT_EQ(FolderEntries(out), (std::vector<std::string>{"merged.pdf"}));
        EXPECT_TRUE(FolderEntries(tmp).empty());
    }
}

TEST_F(MergeRunTest, ClosingDuringAMergeAsksThenStopsItCleanly)
{
    FakeGhostscript("30");
    StartQuorm();
    ASSERT_TRUE(Started());
    const wxString question = "A merge is running.\nDo you wish to stop it and close ZAD Uzodave?";

    // Answering No must leave the window, the merge and the script's process as they were.
    wxTEST_DIALOG(frame->Close(), ExpectMessage(question, wxID_NO));
    EXPECT_TRUE(frame->IsMerging());
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(frame));
    EXPECT_TRUE(ProcessAlive(pidFile));

    // Answering Yes stops the script before the command returns, which is why the checks below do
    // not wait. The frame itself still exists, as its deletion is merely scheduled.
    wxTEST_DIALOG(SendCommand(frame, wxEVT_MENU, ID_EXIT), ExpectMessage(question, wxID_YES));
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(frame));
    EXPECT_FALSE(ProcessAlive(pidFile));
    EXPECT_EQ(ReadFileText(out + "/merged.pdf"), "the old result");
    EXPECT_EQ(FolderEntries(out), (std::vector<std::string>{"merged.pdf"}));
    EXPECT_TRUE(FolderEntries(tmp).empty());
}

namespace
{
/// Answers No to the message box GTK shows, if one is up.
void AnswerShownBoxNo()
{
    GList* windows = gtk_window_list_toplevels();
    for (GList* window = windows; window; window = window->next)
        if (GTK_IS_MESSAGE_DIALOG(window->data) && gtk_widget_get_visible(GTK_WIDGET(window->data)))
            gtk_dialog_response(GTK_DIALOG(window->data), GTK_RESPONSE_NO);
    // The caller owns the list but not the windows in it, so the list alone is freed.
    g_list_free(windows);
}
} // namespace

TEST_F(MergeRunTest, TheQuestionWhetherToStopGoesAwayWhenTheMergeEndsMeanwhile)
{
    const std::string gate = dir / "gate";
    FakeGhostscript("0", gate);
    StartQuorm();
    ASSERT_TRUE(Started());
    // The question is shown for real, and the merge ends while it waits for an answer.
    guard.Unregister();
    // The script looks for this file every 0.05 seconds, so it finishes shortly after this line,
    // while Close() is asking.
    WriteFileText(gate, "");
    // Should the question stay, the test answers it after a while instead of waiting forever.
    bool stayed = false;
    wxTimer rescue;
    rescue.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        stayed = true;
        AnswerShownBoxNo();
    });
    rescue.StartOnce(30000);
    // Blocks in the question's own event loop until the question goes away. False means that the
    // window stayed open.
    EXPECT_FALSE(frame->Close());
    rescue.Stop();
    guard.Register();
    EXPECT_FALSE(stayed) << "the question stayed after the merge had ended";
    EXPECT_FALSE(frame->IsMerging());
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(frame));
    EXPECT_EQ(Status(), "Quorming completed");
}

TEST_F(MergeRunTest, GhostscriptKilledMidRunIsAFailure)
{
    FakeGhostscript("30");
    StartQuorm();
    ASSERT_TRUE(Started());
    // SIGKILL cannot be caught, so the script gets no chance to write its output or report its
    // pages.
    kill(std::stoi(ReadFileText(pidFile)), SIGKILL);
    SeenMessage seen;
    // The failure message comes up during the wait, so the wait itself has to run inside
    // wxTEST_DIALOG.
    wxTEST_DIALOG(ASSERT_TRUE(WaitForMerge(frame)), CaptureAnyMessage(&seen));
    EXPECT_EQ(Status(), "Quorming failed");
    EXPECT_TRUE(seen.message.StartsWith("The merged document could not be created.")) << seen.message;
    EXPECT_EQ(ReadFileText(out + "/merged.pdf"), "the old result");
    EXPECT_EQ(FolderEntries(out), (std::vector<std::string>{"merged.pdf"}));
}

TEST_F(MergeRunTest, PageCountsShowOnceTheFilesAreAddedWithoutAMerge)
{
    auto* list = frame->GetSourceList();
    // Counting goes on beside the event loop, so the number is waited for and not expected right
    // after adding.
    ASSERT_TRUE(WaitUntil([&] { return list->GetPageCount(0) == 2; })) << "the count of the file added at the start";
    EXPECT_EQ(list->GetTotalText(), "1 file, 2 pages");
    const std::string more = dir / "more.pdf";
    ASSERT_TRUE(WritePdf(more, {"M1", "M2", "M3"}));
    wxArrayString added;
    added.Add(more);
    added.Add(dir / "notes.ps");
    frame->AddSourceFiles(added);
    ASSERT_TRUE(WaitUntil([&] { return list->GetPageCount(1) == 3; }));
    // PostScript pages are only known once Ghostscript has run.
    EXPECT_EQ(list->GetPageCount(2), -1);
}

TEST_F(MergeRunTest, AFileReplacedAfterTheListCountedItIsReadAgainAndRefused)
{
    auto* list = frame->GetSourceList();
    // SetUp has already added this file. Emptying the list and adding it again after Settle()
    // gives the test a fresh inspection to compare with.
    list->RemoveAllFiles();
    ASSERT_TRUE(Settle(input));
    wxArrayString sources;
    sources.Add(input);
    frame->AddSourceFiles(sources);
    ASSERT_TRUE(WaitUntil([&] { return list->GetPageCount(0) == 2; }));

    // File times advance in steps, so an overwrite too soon after the last change could carry the
    // same time and look like no change.
    WaitForFileClockPast(dir.Path(), list->GetInspections()[0].stamp.changed);
    WriteFileText(input, "not a document any more\n");
    FakeGhostscript("0");
    // The dialogs are answered in the order given: first the question about replacing, then the
    // error that comes up during the wait.
    SeenMessage question, error;
    wxTEST_DIALOG(
        {
            SendCommand(frame, wxEVT_MENU, ID_QUORM);
            ASSERT_TRUE(WaitForMerge(frame));
        },
        CaptureAnyMessage(&question, wxID_YES), CaptureAnyMessage(&error));
    EXPECT_FALSE(FileExists(pidFile)) << "Ghostscript ran";
    EXPECT_NE(error.message.find("\"" + input + "\" is not a PDF or PostScript file"), wxString::npos) << error.message;
    // The value -1 stands for an unknown count; the earlier 2 must not survive the failed check.
    EXPECT_EQ(list->GetPageCount(0), -1) << "the list still shows the count of what the file was";
    EXPECT_EQ(ReadFileText(out + "/merged.pdf"), "the old result");
}

TEST_F(MergeRunTest, MessagesNameTheDestinationNotThePrivateFile)
{
    const std::string script = dir / "fake-gs";
    // This script repeats the output path it was given and fails, so its message carries whatever
    // name the program passed to it.
    WriteFileText(script, "#!/bin/sh\n"
                          "for a in \"$@\"; do case \"$a\" in -sOutputFile=*) o=\"${a#-sOutputFile=}\";; esac; done\n"
                          "echo \"Error: cannot write $o\"\nexit 1\n");
    chmod(script.c_str(), 0700);
    frame->GetPreferences().ghostscriptPath = script;
    SeenMessage question, error;
    wxTEST_DIALOG(
        {
            SendCommand(frame, wxEVT_MENU, ID_QUORM);
            ASSERT_TRUE(WaitForMerge(frame));
        },
        CaptureAnyMessage(&question, wxID_YES), CaptureAnyMessage(&error));
    // The path in the script's message must have been turned into the destination the user chose.
    EXPECT_NE(error.message.find("Error: cannot write " + out + "/merged.pdf"), wxString::npos) << error.message;
    EXPECT_EQ(error.message.find("/dev/fd/"), wxString::npos) << error.message;
    EXPECT_EQ(error.message.find(".pdfq-"), wxString::npos) << error.message;
}
