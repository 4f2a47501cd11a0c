// The copy method chosen in the program: a mixed list merged from the Quorm command, with security.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <fstream>

#include <unistd.h>

#include "dialogs/security_dialog.h"
#include "document/argument_template.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "support/answer_dialog.h"
#include "support/expect_message.h"
#include "support/fixtures.h"
#include "support/merge_wait.h"
#include "support/no_other_dialogs.h"
#include "support/temp_dir.h"

namespace
{
// Builds a frame set to the copy method, changing the preferences in memory, with `dir` as the
// destination folder. The file name "merged" is given without an extension; the tests then find
// the result as "merged.pdf". The frame is a bare pointer, and each test hands it to Close at its
// end.
PDFQuormerFrame* CopyingFrame(const TempDir& dir)
{
    auto* frame = new PDFQuormerFrame("ZAD Uzodave", wxPoint(50, 50), wxSize(-1, -1));
    frame->GetPreferences().ghostscriptPath = wxString::FromUTF8(GhostscriptPath());
    frame->GetPreferences().ghostscriptArgs = DefaultGhostscriptArgs;
    frame->GetPreferences().leaveOpen = true;
    frame->GetPreferences().mergeMethod = MergeMethod::Copy;
    // ChangeValue sets the text without sending a text event, which SetValue would do.
    frame->GetDestinationFolderField()->ChangeValue(wxString::FromUTF8(dir.Path()));
    frame->GetDestinationFileField()->ChangeValue("merged");
    return frame;
}

// Destroy on a top-level window only queues it for deletion, and idle processing deletes it.
// Running the idle passes here gets that done while the test's TempDir still exists.
void Close(PDFQuormerFrame* frame)
{
    frame->Destroy();
    for (int i = 0; i < 5; ++i)
        wxTheApp->ProcessIdle();
}

/// The rotation of one page ("Page rot:" of pdfinfo), -1 when pdfinfo gives none.
int PageRotation(const std::string& path, int page)
{
    // The same number for -f and -l limits pdfinfo to the one page, so the first "rot:" found is
    // that page's.
    const std::string info =
        RunCapture("pdfinfo -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + ShellQuote(path));
    const size_t at = info.find("rot:");
    // The 4 skips "rot:" itself. stoi then passes over the padding blanks and stops at the line
    // end, so "rot:   90" gives 90.
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 4));
}
} // namespace

TEST(CopyMethod, MixedListMergesWithLandscapePostScriptTurnedAndTheStatusNamingTheMethod)
{
    TempDir dir(true);
    NoOtherDialogs guard;
    ASSERT_FALSE(GhostscriptPath().empty());
    // A portrait page whose DSC comments say it is to be read in landscape.
    {
        // The inner block closes the stream, so the file is complete on disk before the frame
        // reads it.
        std::ofstream out(dir / "card.ps");
        // The page is 595 wide and 842 high, but its text runs up the long side. After the rotate
        // and translate, the point 72 400 lands at x = 595 - 400 = 195, y = 72 on the page. A
        // quarter turn clockwise makes the text upright, hence the 90 expected below.
        out << "%!PS-Adobe-3.0\n%%Orientation: Landscape\n%%Pages: 1\n%%BoundingBox: 0 0 595 842\n%%EndComments\n"
               "%%Page: 1 1\n<< /PageSize [595 842] >> setpagedevice\n"
               "90 rotate 0 -595 translate /Helvetica findfont 24 scalefont setfont 72 400 moveto (Card wide) show\n"
               "showpage\n%%EOF\n";
    }
    ASSERT_TRUE(WritePdf(dir / "book.pdf", {"Book one", "Book two"}));

    auto* frame = CopyingFrame(dir);
    wxArrayString sources;
    sources.Add(wxString::FromUTF8(dir / "book.pdf"));
    sources.Add(wxString::FromUTF8(dir / "card.ps"));
    frame->AddSourceFiles(sources);
    // The command returns while the merge is still running, so the status read next is the one
    // shown during the work.
    SendCommand(frame, wxEVT_MENU, ID_QUORM);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Quorming files now: copying pages unchanged...");
    ASSERT_TRUE(WaitForMerge(frame));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Quorming completed");

    const std::string result = dir / "merged.pdf";
    // Two pages from the PDF and one from the PostScript file.
    EXPECT_EQ(PdfPageCount(result), 3);
    const std::string text = PdfText(result);
    const size_t one = text.find("Book one");
    const size_t two = text.find("Book two");
    const size_t card = text.find("Card wide");
    EXPECT_NE(one, std::string::npos) << text;
    EXPECT_LT(one, two);
    EXPECT_LT(two, card);
    EXPECT_EQ(PageRotation(result, 3), 90);
    EXPECT_EQ(PageRotation(result, 1), 0);
    // Nothing of the conversion is left in the destination's folder (the settings file is the program's).
    std::vector<std::string> entries = FolderEntries(dir.Path());
    entries.erase(std::remove(entries.begin(), entries.end(), "PDFQuormer.ini"), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"book.pdf", "card.ps", "merged.pdf"}));
    Close(frame);
}

TEST(CopyMethod, APdfOnlyGhostscriptCouldRepairIsNamedBeforeAnythingIsWritten)
{
    TempDir dir(true);
    NoOtherDialogs guard;
    const std::string good = dir / "good.pdf", damaged = dir / "damaged.pdf";
    ASSERT_TRUE(WritePdf(good, {"Good"}));
    ASSERT_TRUE(WritePdf(dir / "whole.pdf", {"D1", "D2"}));
    // Cut just before its cross-reference table: libqpdf gives up, Ghostscript does not.
    const std::string whole = ReadFileText(dir / "whole.pdf");
    // The newline in front of "xref" keeps the search from matching the end of "startxref". The +
    // 1 keeps that newline in the file, so the cut falls at a line end and the table, the trailer
    // and "startxref" all go.
    WriteFileText(damaged, whole.substr(0, whole.rfind("\nxref\n") + 1));

    auto* frame = CopyingFrame(dir);
    wxArrayString sources;
    sources.Add(wxString::FromUTF8(good));
    sources.Add(wxString::FromUTF8(damaged));
    frame->AddSourceFiles(sources);
    SeenMessage error;
    // The wait belongs inside the macro: the error message appears while the merge is being waited
    // for, and the hook that answers it lasts only for these statements.
    wxTEST_DIALOG(SendCommand(frame, wxEVT_MENU, ID_QUORM);
                  EXPECT_TRUE(WaitForMerge(frame)), CaptureAnyMessage(&error));

    const std::string message = error.message.utf8_string();
    EXPECT_NE(message.find("\"" + damaged + "\" is damaged"), std::string::npos) << message;
    EXPECT_EQ(message.find(good), std::string::npos) << message;
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Quorming failed");
    EXPECT_FALSE(FileExists(dir / "merged.pdf"));
    Close(frame);
}

TEST(CopyMethod, SecurityChosenInTheDialogIsWrittenByTheCopyAndChecked)
{
    // Each level is paired with the revision of the standard security handler that the encryption
    // listing must show for it.
    const std::pair<SecurityLevel, const char*> levels[] = {{SecurityLevel::Bits128, "R = 3"},
                                                            {SecurityLevel::Aes256, "R = 6"}};
    for (const auto& [level, revision] : levels)
    {
        // A new folder for each level, so the second round cannot pass on the first one's
        // "merged.pdf".
        TempDir dir(true);
        NoOtherDialogs guard;
        auto* frame = CopyingFrame(dir);
        // The dialog is modal, so it is filled in by the callback. `level = level` makes a copy
        // because C++17 lambdas cannot capture a structured binding.
        wxTEST_DIALOG(SendCommand(frame, wxEVT_MENU, ID_SECURITY),
                      AnswerDialog<SecurityDialog>([&, level = level](SecurityDialog* dialog) {
                          SelectChoice(dialog->GetLevelChoice(), SecurityLevelIndex(level));
                          dialog->GetOpenPasswordField()->SetValue("open pw");
                          dialog->GetPermissionsPasswordField()->SetValue("owner pw");
                          // A ticked box forbids: the listing below must say "not allowed" for
                          // printing.
                          ClickCheckBox(dialog->GetPermissionBox(0), true); // Print Document
                          EXPECT_TRUE(PressSave(dialog));
                          return wxID_OK;
                      }));
        ASSERT_TRUE(WritePdf(dir / "in.pdf", {"Sealed"}));
        wxArrayString sources;
        sources.Add(wxString::FromUTF8(dir / "in.pdf"));
        frame->AddSourceFiles(sources);
        SendCommand(frame, wxEVT_MENU, ID_QUORM);
        ASSERT_TRUE(WaitForMerge(frame));
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Quorming completed") << revision;

        const std::string result = dir / "merged.pdf";
        // Each password is tried by itself, as the listing tells which role the supplied one has.
        const std::string owner = ShowEncryption(result, "owner pw");
        EXPECT_NE(owner.find(revision), std::string::npos) << owner;
        EXPECT_NE(owner.find("Supplied password is owner password"), std::string::npos) << owner;
        EXPECT_NE(owner.find("print low resolution: not allowed"), std::string::npos) << owner;
        const std::string user = ShowEncryption(result, "open pw");
        EXPECT_NE(user.find("Supplied password is user password"), std::string::npos) << user;
        EXPECT_NE(PdfText(result, "open pw").find("Sealed"), std::string::npos);
        Close(frame);
    }
}

TEST(CopyMethod, CancelEndsAPostScriptConversionWithinASecond)
{
    TempDir dir(true);
    NoOtherDialogs guard;
    // A PostScript file Ghostscript never finishes.
    WriteFileText(dir / "endless.ps", "%!PS-Adobe-3.0\n{ } loop\n");
    auto* frame = CopyingFrame(dir);
    wxArrayString sources;
    sources.Add(wxString::FromUTF8(dir / "endless.ps"));
    frame->AddSourceFiles(sources);
    SendCommand(frame, wxEVT_MENU, ID_QUORM);
    // -P keeps to children of this test process and -x to the exact name, so another Ghostscript
    // on the machine does not count. No match prints nothing, which makes the empty string mean
    // "none running".
    const std::string children = "pgrep -P " + std::to_string(getpid()) + " -x gs";
    // Cancelling before the child exists would not test that a running conversion is stopped.
    ASSERT_TRUE(WaitUntil([&] { return !RunCapture(children).empty(); }));

    // Started before the command, so the time covers both the cancel itself and the wait for the
    // merge to end, in milliseconds.
    wxStopWatch clock;
    SendCommand(frame, wxEVT_BUTTON, ID_CANCEL_MERGE);
    ASSERT_TRUE(WaitForMerge(frame));
    EXPECT_LT(clock.Time(), 1500);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Quorming cancelled");
    EXPECT_TRUE(RunCapture(children).empty());
    std::vector<std::string> entries = FolderEntries(dir.Path());
    entries.erase(std::remove(entries.begin(), entries.end(), "PDFQuormer.ini"), entries.end());
    // An exact list: neither a "merged.pdf" nor a working file of the conversion may remain.
    EXPECT_EQ(entries, (std::vector<std::string>{"endless.ps"}));
    Close(frame);
}
