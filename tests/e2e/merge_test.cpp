// The Quorm command with the real Ghostscript: page order, encryption, failures that
// must leave everything on disk as it was, and the follow-ups of a finished run.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/cursor.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "document/security.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "frame/merge_progress.h"
#include "frame/source_list.h"
#include "merge/command_line.h"
#include "support/expect_message.h"
#include "support/fixtures.h"
#include "support/answer_dialog.h"
#include "support/frame_with_ghostscript.h"
#include "support/merge_wait.h"
#include "support/no_other_dialogs.h"
#include "support/own_desktop.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace
{

using SeenBox = SeenMessage;
using CaptureMessage = CaptureAnyMessage;

/// The first word on each page as pdftotext reads it: the fixtures' page labels.
std::vector<std::string> PageLabels(const std::string& pdf, const std::string& password = "")
{
    // Pages are split at the form feed that ends each of them: "A1\n\fA2\n\f" gives A1 and A2,
    // with no empty piece after the last one.
    std::vector<std::string> labels;
    std::istringstream pages(PdfText(pdf, password));
    for (std::string page; std::getline(pages, page, '\f');)
    {
        std::istringstream words(page);
        std::string first;
        // A page without any word adds nothing, so the list can be shorter than the document. Of
        // "B1 and a long line" only B1 is kept.
        if (words >> first)
            labels.push_back(first);
    }
    return labels;
}

using Labels = std::vector<std::string>;

// Helpers that fill in the window and read back what a merge left behind. A test adds sources,
// sets the destination and calls Quorm, then looks at the files, the status bar and the stored
// settings. dir, frame and alive come from the base class.
class MergeTest : public FrameWithGhostscriptTest
{
protected:
    std::string Pdf(const std::string& name, const std::vector<std::string>& labels)
    {
        const std::string path = dir / name;
        // EXPECT, because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(WritePdf(path, labels)) << name;
        return path;
    }

    std::string PostScript(const std::string& name, const std::vector<std::string>& labels)
    {
        const std::string path = dir / name;
        WritePostScript(path, labels);
        return path;
    }

    // Adds to what is already listed, so tests that loop call RemoveAllFiles first. The same path
    // given twice makes two entries, and its pages come twice.
    void AddSources(const std::vector<std::string>& paths)
    {
        wxArrayString list;
        for (const auto& p : paths)
            list.Add(wxString::FromUTF8(p));
        frame->AddSourceFiles(list);
    }

    void SetDestination(const std::string& folder, const std::string& file)
    {
        // ChangeValue, unlike SetValue, sends no text event, so no handler of the window reacts to
        // the filling in.
        frame->GetDestinationFolderField()->ChangeValue(wxString::FromUTF8(folder));
        frame->GetDestinationFileField()->ChangeValue(wxString::FromUTF8(file));
    }

    /// Sends Quorm the way the menu item does and waits until the merge has ended.
    void Quorm()
    {
        // The handler runs inside ProcessWindowEvent, and the merge may still be going when that
        // returns, hence the wait. A failed ASSERT leaves only this helper; the calling test goes
        // on.
        wxCommandEvent event(wxEVT_MENU, ID_QUORM);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        ASSERT_TRUE(WaitForMerge(frame));
    }

    // Writes straight into the window's settings, without the security dialog. The status bar does
    // not follow by itself, so ShowSecurityStatus has to come last; tests read its text from field
    // 1.
    void SetSecurity(SecurityLevel level, const wxString& open, const wxString& permissions, int32_t flags)
    {
        frame->GetSecurity().level = level;
        frame->GetSecurity().openPassword = open;
        frame->GetSecurity().permissionsPassword = permissions;
        frame->GetSecurity().permissions = flags;
        frame->ShowSecurityStatus();
    }

    /// Options under which a finished run opens the viewer, resets everything and closes.
    void ChooseEveryFollowUpAndClosing()
    {
        // Closing comes from leaveOpen being false. The failure test switches all of this on as
        // well, to show that none of it happens after a merge that failed.
        frame->GetPreferences().leaveOpen = false;
        frame->GetPreferences().resetSourceList = true;
        frame->GetPreferences().resetSecurity = true;
        frame->GetPreferences().openFile = true;
    }

    std::string Status(int field) const { return frame->GetStatusBar()->GetStatusText(field).utf8_string(); }

    /// The window closed, or is about to: the event loop that ran the merge may already have deleted it.
    bool Closing() const { return !alive || wxTheApp->IsScheduledForDestruction(frame); }

    std::string StoredDestination(const char* key) const
    {
        // A new Settings object for each call reads what has been stored by then. "(none)" comes
        // back when the key is missing, which several tests take as the sign that no merge was
        // started.
        return Settings(SettingsKeys::DestinationGroup).ReadText(key, "(none)").utf8_string();
    }
};

} // namespace

TEST_F(MergeTest, PdfAndPostScriptInListOrderUnderExactlyTheDestinationsName)
{
    const std::string first = Pdf("first part.pdf", {"A1", "A2"});
    // A page of sideways text that says it is portrait must not come out turned.
    const std::string second = dir / "second part.ps";
    std::ofstream(second) << "%!PS-Adobe-3.0\n%%Orientation: Portrait\n%%EndComments\n"
                             "/Helvetica findfont 20 scalefont setfont\n"
                             "gsave 300 100 translate 90 rotate 0 0 moveto (B1 and a long line of sideways text) show\n"
                             "grestore showpage\n";
    const std::string third = PostScript("third one.ps", {"C1"});
    fs::create_directory(dir / "out dir");
    // The first file is listed twice on purpose. Its two pages have to appear at both places,
    // which gives 2 + 1 + 2 + 1 = 6 pages.
    AddSources({first, second, first, third});
    SetDestination(dir / "out dir", "merged result");

    Quorm();

    const std::string result = dir / "out dir/merged result.pdf";
    // The name was typed without an ending and ".pdf" is added. Comparing the whole folder also
    // shows that no working file is left beside the result.
    EXPECT_EQ(FolderEntries(dir / "out dir"), (std::vector<std::string>{"merged result.pdf"}));
    EXPECT_EQ(PageLabels(result), (Labels{"A1", "A2", "B1", "A1", "A2", "C1"}));
    // Page 3 is B1, after the two pages of the first file. Its text still runs sideways and its
    // page is the same size as page 1, so the page was not turned to suit the text.
    EXPECT_EQ(TextDirection(result, 3), "down");
    EXPECT_EQ(ShownPageSize(result, 3), ShownPageSize(result, 1));
    EXPECT_EQ(Status(0), "Quorming completed");
    EXPECT_EQ(StoredDestination(SettingsKeys::Folder), dir / "out dir");
    EXPECT_EQ(StoredDestination(SettingsKeys::File), "merged result.pdf");
    // The fields keep what the user typed.
    EXPECT_EQ(frame->GetDestinationFileField()->GetValue(), "merged result");
    EXPECT_FALSE(Closing());
}

TEST_F(MergeTest, APostScriptFileThatQuitsStillLetsEveryFileIn)
{
    const std::string quit = dir / "quit.ps";
    std::ofstream(quit) << "%!PS\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (Q-1) show showpage quit\n";
    const std::string one = Pdf("one.pdf", {"one"});
    const std::string two = Pdf("two.pdf", {"two"});
    // The file that quits stands first in one list and last in the other. Unhindered, its quit
    // would end Ghostscript, and in the first list "one" and "two" would be lost.
    const std::vector<std::pair<std::vector<std::string>, Labels>> cases = {{{quit, one, two}, {"Q-1", "one", "two"}},
                                                                            {{one, two, quit}, {"one", "two", "Q-1"}}};
    for (const auto& [sources, pages] : cases)
    {
        frame->GetSourceList()->RemoveAllFiles();
        AddSources(sources);
        SetDestination(dir.Path(), "merged");
        // Without this the second round would find the first result and ask whether to overwrite
        // it, and no answer is prepared here.
        fs::remove(dir / "merged.pdf");

        Quorm();

        EXPECT_EQ(Status(0), "Quorming completed");
        EXPECT_EQ(PageLabels(dir / "merged.pdf"), pages);
    }
}

TEST_F(MergeTest, AFileThatEndsGhostscriptItselfIsNamedWithTheFilesNotRead)
{
    // Past the program's own quit: Ghostscript's, called through systemdict.
    const std::string ender = dir / "ender.ps";
    std::ofstream(ender) << "%!PS\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (E-1) show showpage\n"
                            "systemdict /quit get exec\n";
    const std::string one = Pdf("one.pdf", {"one"});
    const std::string two = Pdf("two.pdf", {"two"});
    // In the first list one.pdf stands on both sides of ender.ps, so it is reported as not read
    // although it was read once before. The report goes by place in the list and not by file name.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{one, ender, one, two},
         "\"" + ender + "\" ended Ghostscript before the files after it were read.\n\n\"" + one + "\" was not read.\n\""
             + two + "\" was not read."},
        // Last in the list it ends nothing else, but its own pages went with it.
        {{one, two, ender}, "Pages of these files are missing from the result:\n" + ender}};
    for (const auto& [sources, report] : cases)
    {
        frame->GetSourceList()->RemoveAllFiles();
        AddSources(sources);
        SetDestination(dir.Path(), "merged");
        SeenBox error;
        // wxTEST_DIALOG answers the modal boxes that open while Quorm runs, in the order of its
        // further arguments, and fails when an expected one does not appear. The box is thus
        // required here, not merely allowed.
        wxTEST_DIALOG(Quorm(), CaptureMessage(&error));
        EXPECT_EQ(Status(0), "Quorming failed");
        EXPECT_NE(error.message.find(report), wxString::npos) << error.message;
        EXPECT_FALSE(FileExists(dir / "merged.pdf"));
    }
}

TEST_F(MergeTest, PercentSignsInTheDestinationNameAreWrittenAsTheyAre)
{
    AddSources({Pdf("in.pdf", {"A1", "A2"})});
    fs::create_directory(dir / "100% out");
    // Ghostscript takes "%d" in an output name as the page number and writes one file for each
    // page. With two pages of input, an unescaped name would leave two files in place of the one
    // expected below.
    SetDestination(dir / "100% out", "page%d of 50%");

    Quorm();

    EXPECT_EQ(FolderEntries(dir / "100% out"), (std::vector<std::string>{"page%d of 50%.pdf"}));
    EXPECT_EQ(PageLabels(dir / "100% out/page%d of 50%.pdf"), (Labels{"A1", "A2"}));
    EXPECT_EQ(Status(0), "Quorming completed");
}

TEST_F(MergeTest, DestinationThatIsAlsoASourceIsReplacedByTheMerge)
{
    const std::string other = Pdf("other.pdf", {"Y1"});
    const std::string both = Pdf("both.pdf", {"X1", "X2"});
    // both.pdf is read last and is also what gets replaced, so the old file has to stay whole
    // until Ghostscript has finished reading. Writing straight into it would lose X1 and X2.
    AddSources({other, both});
    SetDestination(dir.Path(), "both");

    SeenBox question;
    wxTEST_DIALOG(Quorm(), CaptureMessage(&question, wxID_YES));

    EXPECT_EQ(question.message, "File \"" + both + "\" already exists.\nDo you wish to overwrite this file?");
    // The mask leaves only the two flags of interest, and the comparison requires both; other
    // style bits may be set as well.
    EXPECT_EQ(question.style & (wxYES_NO | wxICON_QUESTION), wxYES_NO | wxICON_QUESTION);
    EXPECT_EQ(PageLabels(both), (Labels{"Y1", "X1", "X2"}));
    // The settings file appears because a merge that starts stores its destination. Tests in which
    // nothing runs expect the folder without it. The names are compared in byte order, so the
    // capital P comes first.
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"PDFQuormer.ini", "both.pdf", "other.pdf"}));
}

TEST_F(MergeTest, EncryptsAt40And128BitsWithBothPasswordsOpening)
{
    struct Case
    {
        SecurityLevel level;
        int32_t permissions;
        const char* revision;
        const char* bits;
    };
    // 40-bit encryption goes with revision 2 of the PDF security handler and 128-bit with revision
    // 3. The permissions have to come back as the same signed number in the P entry.
    const Case cases[] = {{SecurityLevel::Bits40, -44, "R = 2", "\"bits\": 40"},
                          {SecurityLevel::Bits128, -3904, "R = 3", "\"bits\": 128"}};
    const std::string source = Pdf("in.pdf", {"A1", "A2"});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.revision);
        frame->GetSourceList()->RemoveAllFiles();
        AddSources({source});
        // The blank and the quotation marks in the passwords have to survive the way to
        // Ghostscript unchanged.
        SetSecurity(c.level, "open pw", "owner \"pw\"", c.permissions);
        // c.bits itself contains quotation marks and a colon, so the first file is called: locked
        // "bits": 40.pdf. The destination name is put to the same test as the passwords, and the
        // shell commands below need ShellQuote for it.
        const std::string name = std::string("locked ") + c.bits + ".pdf";
        SetDestination(dir.Path(), name);

        Quorm();

        const std::string result = dir / name;
        // At these revisions the user password can be worked out from the owner password, which is
        // why qpdf can show it when the file is opened as owner.
        const std::string asOwner = ShowEncryption(result, "owner \"pw\"");
        EXPECT_NE(asOwner.find(c.revision), std::string::npos) << asOwner;
        EXPECT_NE(asOwner.find("P = " + std::to_string(c.permissions)), std::string::npos) << asOwner;
        EXPECT_NE(asOwner.find("User password = open pw"), std::string::npos) << asOwner;
        EXPECT_NE(asOwner.find("Supplied password is owner password"), std::string::npos) << asOwner;
        // The JSON output gives the key length as a number and says whether the password matched
        // as the user's, so the other password is tested here.
        const std::string json = RunCapture("qpdf --json --json-key=encrypt --password=" + ShellQuote("open pw") + " "
                                            + ShellQuote(result) + " 2>&1");
        EXPECT_NE(json.find(c.bits), std::string::npos) << json;
        EXPECT_NE(json.find("\"userpasswordmatched\": true"), std::string::npos) << json;

        EXPECT_EQ(PdfPageCount(result), -1) << "opens without a password";
        EXPECT_EQ(PageLabels(result, "open pw"), (Labels{"A1", "A2"}));
        // -opw hands pdftotext the password as the owner's, so this reads the text by the other
        // way in.
        const std::string ownerText =
            RunCapture("pdftotext -opw " + ShellQuote("owner \"pw\"") + " " + ShellQuote(result) + " - 2>&1");
        EXPECT_NE(ownerText.find("A2"), std::string::npos) << ownerText;
    }
}

TEST_F(MergeTest, FailingGhostscriptLeavesTheOldDestinationAndTellsWhyWithoutPasswords)
{
    struct Case
    {
        const char* input;
        const char* content;
        const char* reported;
    };
    // PostScript that fails at once; the second leaves the open password on the stack,
    // where Ghostscript's report would show it.
    const Case cases[] = {{"broken.ps", "%!PS\nthis is no postscript\n", "Error: /undefined in this"},
                          {"telling.ps", "%!PS\n/s3cret nosuchop\n", "line that contains a password was left out"}};
    const std::string destination = dir / "merged.pdf";
    WriteFileText(destination, "old content");
    const std::string good = Pdf("good.pdf", {"A1"});
    // The open password has to be the same word that telling.ps pushes. If one is changed without
    // the other, the second case no longer has anything to hide.
    SetSecurity(SecurityLevel::Bits128, "s3cret", "", -4);
    SetDestination(dir.Path(), "merged");
    ChooseEveryFollowUpAndClosing();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        frame->GetSourceList()->RemoveAllFiles();
        WriteFileText(dir / c.input, c.content);
        AddSources({good, dir / c.input});

        SeenBox question, error;
        // Two boxes in this order: the question about the existing merged.pdf comes before the
        // run, the error after it.
        wxTEST_DIALOG(Quorm(), CaptureMessage(&question, wxID_YES), CaptureMessage(&error));

        const std::string message = error.message.utf8_string();
        EXPECT_EQ(message.rfind("The merged document could not be created.\n\nGhostscript stopped while reading \""
                                    + dir / c.input + "\".\n\nGhostscript's last messages:\n",
                                0),
                  0u)
            << message;
        EXPECT_NE(message.find(c.reported), std::string::npos) << message;
        EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
        // The arguments Ghostscript was started with must not be repeated in the message either.
        EXPECT_EQ(message.find("-dCompatibilityLevel"), std::string::npos) << message;
        EXPECT_EQ(error.caption, "ZAD Uzodave");
        EXPECT_TRUE(error.style & wxICON_ERROR);

        EXPECT_EQ(ReadFileText(destination), "old content");
        std::vector<std::string> expected{"PDFQuormer.ini", c.input, "good.pdf", "merged.pdf"};
        // The place of the input's name differs: broken.ps comes before good.pdf, telling.ps after
        // merged.pdf.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FolderEntries(dir.Path()), expected);
        EXPECT_EQ(Status(0), "Quorming failed");
        // No follow-up: the window stays, the list and the security are kept.
        EXPECT_FALSE(Closing());
        EXPECT_EQ(frame->GetSourceList()->GetCount(), 2u);
        EXPECT_EQ(frame->GetSecurity().level, SecurityLevel::Bits128);
        EXPECT_EQ(Status(1), "Security: 128 bit");
        EXPECT_TRUE(frame->GetCursor().IsSameAs(*wxSTANDARD_CURSOR));
        // Otherwise the next round would find this input in the folder as well, and the comparison
        // of its entries would fail.
        fs::remove(dir / c.input);
    }
}

TEST_F(MergeTest, MissingDestinationFolderIsReportedAndNotCreated)
{
    AddSources({Pdf("in.pdf", {"A1"})});
    SetDestination(dir / "no such folder", "merged");
    // With leaveOpen off a finished merge would close the window, so the last check shows that a
    // refused one does not.
    frame->GetPreferences().leaveOpen = false;

    SeenBox error;
    wxTEST_DIALOG(Quorm(), CaptureMessage(&error));

    EXPECT_EQ(error.message, "The merged document could not be created.\n\nNo file can be written in the folder \""
                                 + dir / "no such folder" + "\".");
    EXPECT_TRUE(error.style & wxICON_ERROR);
    EXPECT_FALSE(FileExists(dir / "no such folder"));
    EXPECT_EQ(Status(0), "Quorming failed");
    EXPECT_FALSE(Closing());
}

TEST_F(MergeTest, UnreadableInputsAreNamedAndNothingRunsUntilTheyAreGone)
{
    const std::string plain = Pdf("plain.pdf", {"E1"});
    const std::string locked = dir / "locked.pdf";
    // qpdf takes the user password, the owner password and the key length in this order. Both
    // passwords are the same, so the file cannot be opened without one.
    RunCapture("qpdf --encrypt secret secret 256 -- " + ShellQuote(plain) + " " + ShellQuote(locked));
    ASSERT_TRUE(FileExists(locked));
    const std::string good = Pdf("good.pdf", {"A1", "A2"});
    // Damaged beyond libqpdf: left to Ghostscript, so not refused here.
    const std::string damaged = dir / "damaged.pdf";
    WriteFileText(damaged, "%PDF-1.4\n1 0 obj\n<< /Type /Catalog\ntruncated");
    // Repairable: the cross-reference table points nowhere, the objects are all there.
    std::string text = ReadFileText(Pdf("repairable source.pdf", {"R1", "R2", "R3"}));
    // The last startxref is the one a reader uses. Its offset is replaced by 999999, beyond the
    // end of this small file, so the table cannot be found there.
    const size_t startxref = text.rfind("startxref");
    ASSERT_NE(startxref, std::string::npos);
    text = text.substr(0, startxref) + "startxref\n999999\n%%EOF\n";
    const std::string repairable = dir / "repairable.pdf";
    WriteFileText(repairable, text);
    const std::string notes = dir / "notes.pdf";
    WriteFileText(notes, "just some notes\n");
    const std::string empty = dir / "empty.pdf";
    WriteFileText(empty, "");
    const std::string pipe = dir / "pipe.pdf";
    // Opening a named pipe for reading waits until somebody writes to it. Nobody does here, so a
    // check that simply opened each input would hang.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string gone = dir / "gone.pdf";
    const std::string destination = dir / "merged.pdf";
    WriteFileText(destination, "old content");

    // Five of the eight have to be named: locked, notes, empty, pipe and gone. The other three
    // must not appear, or the user would remove files that do no harm.
    AddSources({good, locked, damaged, repairable, notes, empty, pipe, gone});
    SetDestination(dir.Path(), "merged");
    SeenBox question, error;
    // The overwrite question is answered before the inputs are refused, so even after a yes the
    // old content has to stay.
    wxTEST_DIALOG(Quorm(), CaptureMessage(&question, wxID_YES), CaptureMessage(&error));

    const std::string message = error.message.utf8_string();
    for (const auto& [file, reason] :
         std::vector<std::pair<std::string, std::string>>{{locked, "needs a password"},
                                                          {notes, "is not a PDF or PostScript file"},
                                                          {empty, "is not a PDF or PostScript file"},
                                                          {pipe, ""},
                                                          {gone, "can no longer be found"}})
    {
        const size_t at = message.find(file);
        // ASSERT, because the search for the reason starts at this place and makes no sense
        // without it.
        ASSERT_NE(at, std::string::npos) << file << " not named in: " << message;
        // The search starts at the file's name, so a reason given earlier for another file does
        // not count. For the pipe the reason is empty, which is found at once, so only its name is
        // required.
        EXPECT_NE(message.find(reason, at), std::string::npos) << reason << " in: " << message;
    }
    for (const auto& fine : {good, repairable, damaged})
        EXPECT_EQ(message.find(fine + "\""), std::string::npos) << fine << " named in: " << message;
    EXPECT_EQ(Status(0), "Quorming failed");
    EXPECT_EQ(ReadFileText(destination), "old content");
    EXPECT_EQ(StoredDestination(SettingsKeys::File), "(none)") << "Ghostscript never ran";

    frame->GetSourceList()->RemoveAllFiles();
    AddSources({good, repairable, good});
    SeenBox again;
    // merged.pdf still holds the old content, so the question comes again. No second box is
    // expected: the repairable file goes in without a warning.
    wxTEST_DIALOG(Quorm(), CaptureMessage(&again, wxID_YES));
    EXPECT_EQ(PageLabels(destination), (Labels{"A1", "A2", "R1", "R2", "R3", "A1", "A2"}));
    EXPECT_EQ(Status(0), "Quorming completed");
}

TEST_F(MergeTest, DamagedPdfsAreLeftToGhostscriptAndWhatItRecoveredIsTold)
{
    const std::string one = Pdf("one.pdf", {"one"});
    // Cut just before its cross-reference table: libqpdf gives up, Ghostscript does not.
    const std::string whole = ReadFileText(Pdf("two source.pdf", {"T1", "T2", "T3"}));
    const std::string two = dir / "two.pdf";
    // The line ends around "xref" keep the search from stopping at "startxref". Adding 1 keeps the
    // line end before the table, so the objects in front of it stay complete.
    WriteFileText(two, whole.substr(0, whole.rfind("\nxref\n") + 1));
    // Nothing either of them could rebuild a page from.
    const std::string hopeless = dir / "hopeless.pdf";
    WriteFileText(hopeless, "%PDF-1.4\n1 0 obj\n<< /Type /Catalog\ntruncated");

    AddSources({one, two});
    SetDestination(dir.Path(), "merged");
    SeenBox warning;
    wxTEST_DIALOG(Quorm(), CaptureMessage(&warning));
    EXPECT_EQ(PageLabels(dir / "merged.pdf"), (Labels{"one", "T1", "T2", "T3"}));
    EXPECT_EQ(Status(0), "Quorming completed");
    EXPECT_TRUE(warning.message.StartsWith("\"" + two + "\" was damaged: 3 pages recovered")) << warning.message;
    EXPECT_EQ(warning.style & wxICON_WARNING, wxICON_WARNING);
    EXPECT_EQ(warning.status, "Quorming completed") << "the box stood over a status bar saying the merge runs";

    frame->GetSourceList()->RemoveAllFiles();
    AddSources({one, hopeless});
    // A new name, because merged.pdf now exists and would bring up the overwrite question before
    // the error.
    SetDestination(dir.Path(), "nothing recovered");
    SeenBox error;
    wxTEST_DIALOG(Quorm(), CaptureMessage(&error));
    EXPECT_EQ(Status(0), "Quorming failed");
    // A damaged file that gives some pages leads to a warning, one that gives none makes the whole
    // merge fail and leaves no result.
    EXPECT_NE(error.message.find("Pages of these files are missing from the result:\n" + hopeless), wxString::npos)
        << error.message;
    EXPECT_FALSE(FileExists(dir / "nothing recovered.pdf"));
}

TEST_F(MergeTest, WhenGhostscriptStopsTheFileItWasReadingIsNamedFirst)
{
    const std::string one = Pdf("one.pdf", {"one"});
    const std::string two = Pdf("two.pdf", {"two"});
    const std::string undefined = dir / "undefined operator.ps";
    std::ofstream(undefined) << "%!PS\n72 700 moveto nosuchoperator showpage\n";
    // A page that has no size at all.
    RunCapture("qpdf --qdf --object-streams=disable " + ShellQuote(one) + " " + ShellQuote(dir / "qdf.pdf"));
    const std::string zeroBox = dir / "zero media box.pdf";
    WriteFileText(dir / "broken.pdf", std::regex_replace(ReadFileText(dir / "qdf.pdf"),
                                                         std::regex("/MediaBox \\[[^\\]]*\\]"), "/MediaBox [0 0 0 0]"));
    // The replacement changes the length of the text, so offsets in the cross-reference table no
    // longer fit. This second pass through qpdf writes a file with a proper table, leaving the
    // page size as its only trouble. Its warnings are thrown away.
    RunCapture("qpdf " + ShellQuote(dir / "broken.pdf") + " " + ShellQuote(zeroBox) + " 2>/dev/null");
    ASSERT_TRUE(FileExists(zeroBox));
    for (const auto& culprit : {undefined, zeroBox})
    {
        frame->GetSourceList()->RemoveAllFiles();
        // The culprit stands between two good files, so naming simply the first or the last of the
        // list would not pass.
        AddSources({one, culprit, two});
        SetDestination(dir.Path(), "merged");
        SeenBox error;
        wxTEST_DIALOG(Quorm(), CaptureMessage(&error));
        EXPECT_EQ(Status(0), "Quorming failed");
        const std::string message = error.message.utf8_string();
        const size_t named = message.find("Ghostscript stopped while reading \"" + culprit + "\".");
        EXPECT_NE(named, std::string::npos) << message;
        EXPECT_LT(named, message.find("Ghostscript's last messages:")) << message;
    }
}

TEST_F(MergeTest, OverwriteAnsweredNoChangesNothing)
{
    const std::string destination = dir / "merged.pdf";
    WriteFileText(destination, "old content");
    AddSources({Pdf("in.pdf", {"A1"})});
    // The ending is typed this time, and the question below shows that it is not added a second
    // time.
    SetDestination(dir.Path(), "merged.pdf");

    SeenBox question;
    wxTEST_DIALOG(Quorm(), CaptureMessage(&question, wxID_NO));

    EXPECT_EQ(question.message, "File \"" + destination + "\" already exists.\nDo you wish to overwrite this file?");
    EXPECT_EQ(ReadFileText(destination), "old content");
    // The status bar still shows its first text, and neither the destination nor a settings file
    // was stored: after a no, nothing of the merge has begun.
    EXPECT_EQ(Status(0), "Welcome to ZAD Uzodave");
    EXPECT_EQ(StoredDestination(SettingsKeys::File), "(none)");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"in.pdf", "merged.pdf"}));
}

TEST_F(MergeTest, ChecksComeBeforeAnythingRuns)
{
    struct Case
    {
        const char* name;
        std::string ghostscript;
        bool withSource;
        const char* message;
    };
    const char* const invalidPath = "Path to gswin32c.exe is invalid.\nPlease verify the path to Ghostscript in the "
                                    "Preferences is correct then try again.";
    // The first case has both a bad path and an empty list and expects the message about the path,
    // so the path is checked first. The folder case shows that it is not enough for the path to
    // exist.
    const Case cases[] = {
        {"empty path", "", false, invalidPath},
        {"folder", dir.Path(), true, invalidPath},
        {"missing", dir / "gs", true, invalidPath},
        {"empty list", GhostscriptPath(), false, "No files have been selected to quorm."},
    };
    SetDestination(dir.Path(), "merged");
    const std::string source = Pdf("in.pdf", {"A1"});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        frame->GetSourceList()->RemoveAllFiles();
        if (c.withSource)
            AddSources({source});
        frame->GetPreferences().ghostscriptPath = wxString::FromUTF8(c.ghostscript);
        SeenBox error;
        wxTEST_DIALOG(Quorm(), CaptureMessage(&error));
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(error.caption, "ZAD Uzodave");
        EXPECT_TRUE(error.style & wxICON_ERROR);
        EXPECT_EQ(Status(0), "Welcome to ZAD Uzodave");
        EXPECT_FALSE(FileExists(dir / "merged.pdf"));
    }
}

TEST_F(MergeTest, LeftOpenTheListAndSecurityAreResetAsTheOptionsSay)
{
    const std::string source = Pdf("in.pdf", {"A1"});
    SetDestination(dir.Path(), "merged");
    struct Case
    {
        bool resetList;
        bool resetSecurity;
    };
    // The last pair differs in its two values, to show that one option does not bring the other
    // with it.
    for (const Case c : {Case{true, true}, Case{false, false}, Case{false, true}})
    {
        SCOPED_TRACE(testing::Message() << c.resetList << c.resetSecurity);
        fs::remove(dir / "merged.pdf");
        frame->GetSourceList()->RemoveAllFiles();
        AddSources({source});
        SetSecurity(SecurityLevel::Bits40, "u", "o", -4);
        frame->GetPreferences().resetSourceList = c.resetList;
        frame->GetPreferences().resetSecurity = c.resetSecurity;
        // Cleared so that "Quorming completed" at the end of a round cannot be left over from the
        // round before.
        frame->SetStatusText("", 0);

        Quorm();

        // The result opens with "u" even when the security is reset, so the reset must not take
        // effect before the file is written.
        EXPECT_EQ(PdfPageCount(dir / "merged.pdf", "u"), 1);
        EXPECT_EQ(frame->GetSourceList()->GetCount(), c.resetList ? 0u : 1u);
        EXPECT_EQ(frame->GetSecurity().level, c.resetSecurity ? SecurityLevel::None : SecurityLevel::Bits40);
        EXPECT_EQ(frame->GetSecurity().openPassword, c.resetSecurity ? "" : "u");
        EXPECT_EQ(frame->GetSecurity().permissionsPassword, c.resetSecurity ? "" : "o");
        EXPECT_EQ(Status(1), c.resetSecurity ? "Security: none" : "Security: 40 bit");
        EXPECT_EQ(Status(0), "Quorming completed");
        EXPECT_FALSE(Closing());
        EXPECT_TRUE(frame->GetCursor().IsSameAs(*wxSTANDARD_CURSOR));
    }
}

TEST_F(MergeTest, NotLeftOpenTheViewerStartsAndTheWindowClosesWithoutResets)
{
    // A desktop of its own whose PDF viewer, found on the search path, records what it was given.
    if (!OwnDesktop::Enter())
        return;
    const OwnDesktop desktop;
    desktop.StandIn("viewer");
    // "%f" is the desktop entry's code for a single file; the viewer gets the result's path in its
    // place.
    desktop.Install("viewer.desktop", "viewer %f", "application/pdf;");
    desktop.MakeDefault("viewer.desktop", {"application/pdf"});

    AddSources({Pdf("in.pdf", {"A1"})});
    SetSecurity(SecurityLevel::Bits40, "u", "o", -4);
    SetDestination(dir.Path(), "merged");
    ChooseEveryFollowUpAndClosing();
    // What the window holds when it closes, seen before the close goes on.
    size_t listed = 0;
    SecurityLevel level = SecurityLevel::None;
    // Handlers added with Bind are asked before the window's own event table, so the list and the
    // security are seen as they are when closing begins. The values are copied out because the
    // window may be gone after Quorm, and Skip lets the close go on.
    frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
        listed = frame->GetSourceList()->GetCount();
        level = frame->GetSecurity().level;
        event.Skip();
    });

    Quorm();

    EXPECT_TRUE(Closing());
    // Both resets were switched on, yet the list and the security are untouched: they apply only
    // to a window that stays open.
    EXPECT_EQ(listed, 1u);
    EXPECT_EQ(level, SecurityLevel::Bits40);
    EXPECT_EQ(desktop.ArgumentsOf("viewer"), std::vector<std::string>{dir / "merged.pdf"});
}

TEST_F(MergeTest, TildeMeansTheHomeFolderForTheQuestionAndTheWrite)
{
    ScopedEnv env;
    fs::create_directories(dir / "home/sub");
    // The home folder is moved into the test's folder, so "~/sub" means dir/home/sub and the real
    // home is not touched.
    env.Set("HOME", dir / "home");
    const std::string destination = dir / "home/sub/merged.pdf";
    WriteFileText(destination, "old content");
    AddSources({Pdf("in.pdf", {"A1"})});
    SetDestination("~/sub", "merged");

    SeenBox question;
    wxTEST_DIALOG(Quorm(), CaptureMessage(&question, wxID_NO));
    EXPECT_EQ(question.message, "File \"" + destination + "\" already exists.\nDo you wish to overwrite this file?");
    EXPECT_EQ(ReadFileText(destination), "old content");

    wxTEST_DIALOG(Quorm(), CaptureMessage(&question, wxID_YES));
    EXPECT_EQ(PageLabels(destination), (Labels{"A1"}));
    // A tilde that was not replaced would have been taken as a folder of that name.
    EXPECT_FALSE(FileExists(dir / "~"));
    EXPECT_EQ(StoredDestination(SettingsKeys::Folder), "~/sub") << "the folder is kept as typed";
    EXPECT_EQ(frame->GetDestinationFolderField()->GetValue(), "~/sub");
}

TEST_F(MergeTest, BlankFieldsAreRefusedBeforeAnythingIsWritten)
{
    // Blanks alone count as an empty folder. "sub/" counts as an empty name, because nothing
    // follows the last slash.
    const struct
    {
        const char* folder;
        const char* file;
        const char* message;
    } cases[] = {
        {"", "merged", "The destination folder is empty.\nPlease enter the folder the merged document goes to."},
        {"  ", "merged", "The destination folder is empty.\nPlease enter the folder the merged document goes to."},
        {"$DIR", "", "The destination file name is empty.\nPlease enter a name for the merged document."},
        {"$DIR", "sub/", "The destination file name is empty.\nPlease enter a name for the merged document."},
    };
    AddSources({Pdf("in.pdf", {"A1"})});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.folder) + "|" + c.file);
        // The table holds only fixed text, so "$DIR" stands in it for the test's folder and is
        // exchanged here.
        SetDestination(std::string(c.folder) == "$DIR" ? dir.Path() : c.folder, c.file);
        SeenBox error;
        wxTEST_DIALOG(Quorm(), CaptureMessage(&error));
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(Status(0), "Welcome to ZAD Uzodave");
        EXPECT_EQ(StoredDestination(SettingsKeys::Folder), "(none)");
        EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"in.pdf"}));
    }
    // An empty folder joined to "/merged.pdf" would point at the root of the file system, so that
    // place is checked as well.
    EXPECT_FALSE(FileExists("/merged.pdf"));
}

TEST_F(MergeTest, ADestinationThatCouldNotBeSavedIsRefusedBeforeGhostscriptRuns)
{
    fs::create_directory(dir / "taken.pdf");
    // 252 letters and the added ".pdf" make 256 bytes, one more than the 255 that Linux file
    // systems commonly allow for a name.
    const std::string tooLong(252, 'n');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"taken", "\"" + dir / "taken.pdf" + "\" is a folder.\nPlease enter another name for the merged document."},
        {tooLong, "The destination file name is too long for its folder.\nPlease enter a shorter name for the merged "
                  "document."}};
    AddSources({Pdf("in.pdf", {"A1"})});
    for (const auto& [file, message] : cases)
    {
        SetDestination(dir.Path(), file);
        SeenBox error;
        wxTEST_DIALOG(Quorm(), CaptureMessage(&error));
        EXPECT_EQ(error.message, message);
        EXPECT_EQ(Status(0), "Welcome to ZAD Uzodave");
        EXPECT_EQ(StoredDestination(SettingsKeys::Folder), "(none)") << "Ghostscript never ran";
        // The folder taken.pdf itself is still listed, and no settings file has joined it.
        EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"in.pdf", "taken.pdf"}));
    }
}

TEST_F(MergeTest, SecurityThatHasNoPlaceInTheTemplateIsRefusedNotDropped)
{
    AddSources({Pdf("in.pdf", {"A1"})});
    SetDestination(dir.Path(), "merged");
    SetSecurity(SecurityLevel::Bits128, "open", "owner", -4);
    // Both templates name the output and the inputs but have no place for the security options;
    // the first fixes a compatibility level besides. Run as they are, they would give a document
    // without encryption although security is on.
    for (const char* args :
         {"-dCompatibilityLevel=1.4 -dNOPAUSE -dBATCH -sDEVICE#pdfwrite -sOutputFile#\"%OUTFILE%\" -f %INFILES%",
          "-dNOPAUSE -dBATCH -sDEVICE#pdfwrite -sOutputFile#\"%OUTFILE%\" -f %INFILES%"})
    {
        SCOPED_TRACE(args);
        frame->GetPreferences().ghostscriptArgs = args;
        SeenBox error;
        wxTEST_DIALOG(Quorm(), CaptureMessage(&error));
        EXPECT_NE(error.message.find("Document security is on"), wxString::npos) << error.message;
        EXPECT_FALSE(FileExists(dir / "merged.pdf"));
        EXPECT_EQ(Status(0), "Welcome to ZAD Uzodave");
    }
}

TEST_F(MergeTest, NamesThatAreNotUtf8AndLongNamesArriveByteForByte)
{
    // A file manager hands over whatever bytes the file system holds.
    const std::string latin1 = dir / "caf\xe9.pdf";
    ASSERT_TRUE(WritePdf(dir / "cafe.pdf", {"L1", "L2"}));
    fs::rename(dir / "cafe.pdf", latin1);
    wxArrayString sources;
    // wxConvFileName is the conversion wxWidgets uses for file names, and fn_str goes back the
    // same way. The assertion below makes sure that no byte is lost before the merge sees the
    // name.
    sources.Add(wxString(latin1.c_str(), *wxConvFileName));
    ASSERT_EQ(std::string(sources[0].fn_str()), latin1) << "the name survives the list";
    frame->AddSourceFiles(sources);
    // The longest name a folder takes, the private file beside it must not make it too long.
    const std::string longName(251, 'n');
    SetDestination(dir.Path(), longName);

    Quorm();

    EXPECT_EQ(PageLabels(dir / (longName + ".pdf")), (Labels{"L1", "L2"}));
    EXPECT_EQ(Status(0), "Quorming completed");
}

TEST_F(MergeTest, AFullDiskLeavesTheOldDestinationByteForByte)
{
    const std::string small = dir / "small";
    fs::create_directory(small);
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=96k") != 0)
        GTEST_SKIP() << "mounting a small file system needs root; the check of a truncated result is tested alone";
    // Unmounts at the end of the test however it is left. As a local it goes before the fixture,
    // so the mount is gone by the time the folder around it is removed. MNT_DETACH takes it away
    // even if something still uses it.
    struct Unmount
    {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{small};
    const std::string destination = small + "/merged.pdf";
    // The old file takes 20000 of the 98304 bytes, so less than 80 KB is left for the new one.
    // Both have to fit side by side, since the old one must survive a failure.
    const std::string old(20000, 'o');
    WriteFileText(destination, old);
    // Many pages of text need far more than the room left.
    std::vector<std::string> labels;
    for (int i = 0; i < 400; ++i)
        labels.push_back("Page" + std::to_string(i) + "-with-a-label-long-enough-to-need-its-own-room");
    // The source lies outside the small file system, so only the writing of the result can run out
    // of room.
    AddSources({Pdf("big.pdf", labels)});
    SetDestination(small, "merged");

    SeenBox question, error;
    wxTEST_DIALOG(Quorm(), CaptureMessage(&question, wxID_YES), CaptureMessage(&error));

    EXPECT_TRUE(error.message.StartsWith("The merged document could not be created.")) << error.message;
    EXPECT_EQ(Status(0), "Quorming failed");
    EXPECT_EQ(ReadFileText(destination), old);
    // The half-written file has to be removed too, or the disk would stay full after the failure.
    EXPECT_EQ(FolderEntries(small), (std::vector<std::string>{"merged.pdf"}));
}

TEST_F(MergeTest, ALongMergeCancelledLeavesNothingAndTheNextOneCompletes)
{
    // Enough pages of text to keep Ghostscript busy for a few seconds.
    std::vector<std::string> sources;
    for (int f = 0; f < 4; ++f)
    {
        const std::string path = dir / ("long " + std::to_string(f) + ".ps");
        // Each file draws 150 pages of 1500 random lines, which makes 600 pages for the four, the
        // count checked at the end.
        std::ofstream(path) << "%!PS\n1 1 150 { pop 0 1 1500 { pop rand 500 mod 50 add rand 700 mod 50 add "
                               "moveto rand 500 mod 50 add rand 700 mod 50 add lineto } for stroke showpage } for\n";
        sources.push_back(path);
    }
    AddSources(sources);
    const std::string destination = dir / "merged.pdf";
    WriteFileText(destination, "old content");
    SetDestination(dir.Path(), "merged");

    SeenBox question;
    // The command is sent without Quorm, which would wait for the end. Here the merge has to be
    // still running afterwards.
    wxTEST_DIALOG(SendCommand(frame, wxEVT_MENU, ID_QUORM), CaptureMessage(&question, wxID_YES));
    ASSERT_TRUE(frame->IsMerging());
    // Cancelled once Ghostscript is well under way (its first file done), the window answering meanwhile.
    const wxStaticText* progress = frame->GetProgressPanel()->GetStatusLabel();
    // The wait also ends when the merge is over, so a run that was too quick does not cost the
    // whole minute. The assertion below then tells the two apart.
    WaitUntil([&] { return !frame->IsMerging() || progress->GetLabel().StartsWith("File 2 of 4"); },
              std::chrono::minutes(1));
    ASSERT_TRUE(frame->IsMerging()) << "the merge ended before it could be cancelled";
    SendCommand(frame, wxEVT_BUTTON, ID_CANCEL_MERGE);
    ASSERT_TRUE(WaitForMerge(frame, std::chrono::seconds(3))) << "Ghostscript did not end within a few seconds";
    EXPECT_EQ(Status(0), "Quorming cancelled");
    EXPECT_EQ(ReadFileText(destination), "old content");
    // The settings file is not expected here, unlike after a merge that failed: a cancelled one
    // leaves no trace of its destination.
    std::vector<std::string> expected{"merged.pdf"};
    for (const auto& source : sources)
        expected.push_back(fs::path(source).filename().string());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(dir.Path()), expected) << "the folder is as it was";

    // The same window and list are used again, so the cancelled run must not have left anything
    // that blocks the next one. The old file is still there, hence the question.
    wxTEST_DIALOG(Quorm(), CaptureMessage(&question, wxID_YES));
    EXPECT_EQ(Status(0), "Quorming completed");
    EXPECT_EQ(PdfPageCount(destination), 600);
}
