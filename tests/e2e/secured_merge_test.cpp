// From the Document Security dialog to an encrypted document on disk, as a user gets there.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "dialogs/security_dialog.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "frame/source_list.h"
#include "merge/command_line.h"
#include "support/answer_dialog.h"
#include "support/fixtures.h"
#include "support/merge_wait.h"
#include "support/no_other_dialogs.h"
#include "support/temp_dir.h"

namespace
{
/// Chooses a level and passwords in the Document Security dialog and saves it, as a user does.
void ChooseSecurity(PDFQuormerFrame* frame, SecurityLevel level, const wxString& open, const wxString& permissions,
                    std::initializer_list<size_t> restrictions = {})
{
    // The command opens the dialog modally, and the expectation answers it inside that call. The
    // lambda's references to the arguments therefore stay valid while it runs.
    wxTEST_DIALOG(SendCommand(frame, wxEVT_MENU, ID_SECURITY),
                  AnswerDialog<SecurityDialog>([&](SecurityDialog* dialog) {
                      SelectChoice(dialog->GetLevelChoice(), SecurityLevelIndex(level));
                      dialog->GetOpenPasswordField()->SetValue(open);
                      dialog->GetPermissionsPasswordField()->SetValue(permissions);
                      // Each entry is an index into the dialog's permission boxes, not a
                      // permission bit of the document. Ticking a box forbids something: index 2
                      // is Copy Text and Graphics, and it takes the bit worth 16 out of P.
                      for (const size_t box : restrictions)
                          ClickCheckBox(dialog->GetPermissionBox(box), true);
                      // EXPECT is needed here because the lambda returns a value. ASSERT expands
                      // to a plain return in a function that must be void.
                      EXPECT_TRUE(PressSave(dialog));
                      return wxID_OK;
                  }));
}

// Builds a frame set up for real Ghostscript runs. It is a heap object because wxWidgets deletes
// top-level windows itself, so a test ends by passing it to Close instead of deleting it.
PDFQuormerFrame* MergingFrame()
{
    auto* frame = new PDFQuormerFrame("ZAD Uzodave", wxPoint(50, 50), wxSize(-1, -1));
    frame->GetPreferences().ghostscriptPath = wxString::FromUTF8(GhostscriptPath());
    frame->GetPreferences().ghostscriptArgs = DefaultGhostscriptArgs;
    // The window has to outlive the merge: the tests read its status bar afterwards, and one of
    // them merges twice with the same frame.
    frame->GetPreferences().leaveOpen = true;
    return frame;
}

/// Merges one source into `folder`/`name` and waits for the end.
void Merge(PDFQuormerFrame* frame, const std::string& source, const std::string& folder, const char* name)
{
    // The frame may have merged before. Emptying the list first keeps the earlier round's source
    // out of this document.
    frame->GetSourceList()->RemoveAllFiles();
    wxArrayString sources;
    sources.Add(wxString::FromUTF8(source));
    frame->AddSourceFiles(sources);
    // ChangeValue sets the text without sending the text event that SetValue would send.
    frame->GetDestinationFolderField()->ChangeValue(wxString::FromUTF8(folder));
    frame->GetDestinationFileField()->ChangeValue(name);
    SendCommand(frame, wxEVT_MENU, ID_QUORM);
    // A failed ASSERT in a helper leaves only this function. The calling test goes on to its own
    // checks, which then report the missing result as well.
    ASSERT_TRUE(WaitForMerge(frame));
}

// Destroy only queues a top-level window for deletion. The idle passes carry the deletion out, so
// the frame is gone before the test's temporary folder is.
void Close(PDFQuormerFrame* frame)
{
    frame->Destroy();
    for (int i = 0; i < 5; ++i)
        wxTheApp->ProcessIdle();
}

/// Every name that appears in a folder while it is watched: made, or renamed into it.
class NamesAppearing
{
public:
    // The descriptor is non-blocking so that Names can drain the queue and stop instead of waiting
    // for the next event. Events queue up in the kernel from here on, so an object made before the
    // merge misses none of its names.
    explicit NamesAppearing(const std::string& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watch(inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MOVED_TO))
    {
    }
    ~NamesAppearing() { close(m_fd); }
    // Either call gives -1 on failure. A test must check this first, since a watch that failed
    // would look like a folder where nothing appeared.
    bool Watching() const { return m_fd >= 0 && m_watch >= 0; }

    // Drains the queued events in the order they happened and adds them to the names already
    // collected, so a later call returns the earlier names too. A name that appears twice is
    // listed twice.
    std::vector<std::string> Names()
    {
        // The buffer is read through inotify_event pointers, so it needs that type's alignment.
        // One read can return many events.
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t got;
        // An empty queue makes the non-blocking read return -1, which ends the loop just as a real
        // error would.
        while ((got = read(m_fd, buffer, sizeof buffer)) > 0)
        {
            for (ssize_t at = 0; at < got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // The length is zero for an event that carries no file name.
                if (event->len > 0)
                    m_names.push_back(event->name);
                // Events vary in size: a fixed header, then len bytes that hold the name and its
                // zero padding. Stepping by the header alone would land inside the name.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return m_names;
    }

private:
    // Members are initialised in the order of declaration, so m_fd has to stay above m_watch,
    // whose initialiser uses it.
    int m_fd;
    int m_watch;
    std::vector<std::string> m_names;
};
} // namespace

TEST(SecuredMerge, PasswordsAndRestrictionsChosenInTheDialogReachTheDocumentExactly)
{
    TempDir dir(true);
    NoOtherDialogs guard;
    ASSERT_FALSE(GhostscriptPath().empty());
    auto* frame = new PDFQuormerFrame("ZAD Uzodave", wxPoint(50, 50), wxSize(-1, -1));
    frame->GetPreferences().ghostscriptPath = wxString::FromUTF8(GhostscriptPath());
    frame->GetPreferences().ghostscriptArgs = DefaultGhostscriptArgs;
    frame->GetPreferences().leaveOpen = true;

    // Quotes, blanks, a percent sign and trailing backslashes: everything the command
    // line and the argument file must carry unchanged.
    const wxString openPassword = wxString::FromUTF8("my \"open\" 100% \\\\");
    // Letters outside ASCII and a single trailing backslash, which would escape a closing quote if
    // it were passed on unquoted.
    const wxString ownerPassword = wxString::FromUTF8("Ünï owner\\");
    wxTEST_DIALOG(SendCommand(frame, wxEVT_MENU, ID_SECURITY),
                  AnswerDialog<SecurityDialog>([&](SecurityDialog* dialog) {
                      SelectChoice(dialog->GetLevelChoice(), SecurityLevelIndex(SecurityLevel::Bits128));
                      dialog->GetOpenPasswordField()->SetValue(openPassword);
                      dialog->GetPermissionsPasswordField()->SetValue(ownerPassword);
                      ClickCheckBox(dialog->GetPermissionBox(2), true); // Copy Text and Graphics
                      ClickCheckBox(dialog->GetPermissionBox(7), true); // Low Resolution Printing
                      EXPECT_TRUE(PressSave(dialog));
                      return wxID_OK;
                  }));
    // Field 1 of the status bar shows the security level, field 0 the outcome of the merge.
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), "Security: 128 bit");

    const std::string source = dir / "in.pdf";
    ASSERT_TRUE(WritePdf(source, {"Secret1", "Secret2"}));
    wxArrayString sources;
    sources.Add(wxString::FromUTF8(source));
    frame->AddSourceFiles(sources);
    frame->GetDestinationFolderField()->ChangeValue(wxString::FromUTF8(dir.Path()));
    // Given without an extension, yet the result is looked for as locked.pdf.
    frame->GetDestinationFileField()->ChangeValue("locked");
    SendCommand(frame, wxEVT_MENU, ID_QUORM);
    ASSERT_TRUE(WaitForMerge(frame));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Quorming completed");

    const std::string result = dir / "locked.pdf";
    // The owner password is used because at this level it also gives back the stored open
    // password, which is compared below.
    const std::string owner = ShowEncryption(result, ownerPassword.utf8_string());
    EXPECT_NE(owner.find("R = 3"), std::string::npos) << owner;
    // P starts at -4, all permissions granted with the two reserved low bits clear. Copying takes
    // away 16 and full-quality printing 2048, so the expected value is -2068.
    EXPECT_NE(owner.find("P = " + std::to_string(-4 - 16 - 2048)), std::string::npos) << owner;
    EXPECT_NE(owner.find("Supplied password is owner password"), std::string::npos) << owner;
    // The newline closes the match, so an extra character after the two trailing backslashes would
    // be noticed.
    EXPECT_NE(owner.find("User password = " + openPassword.utf8_string() + "\n"), std::string::npos) << owner;
    EXPECT_NE(PdfText(result, openPassword.utf8_string()).find("Secret2"), std::string::npos);
    EXPECT_EQ(PdfPageCount(result), -1) << "opens without a password";

    frame->Destroy();
    for (int i = 0; i < 5; ++i)
        wxTheApp->ProcessIdle();
}

TEST(SecuredMerge, NonAsciiPasswordsAreStoredInPdfDocEncodingAt40And128Bit)
{
    TempDir dir(true);
    NoOtherDialogs guard;
    ASSERT_FALSE(GhostscriptPath().empty());
    PDFQuormerFrame* frame = MergingFrame();
    const std::string source = dir / "in.pdf";
    ASSERT_TRUE(WritePdf(source, {"Caf1", "Caf2"}));

    for (const SecurityLevel level : {SecurityLevel::Bits40, SecurityLevel::Bits128})
    {
        SCOPED_TRACE(static_cast<int>(level));
        // In UTF-8 é is C3 A9 and Ü is C3 9C; in PDFDocEncoding they are the single bytes E9 and
        // DC. The literal is split before "ber" because a hex escape takes every hex digit after
        // it, and b and e are hex digits.
        ChooseSecurity(frame, level, wxString::FromUTF8("caf\xC3\xA9"),
                       wxString::FromUTF8("\xC3\x9C"
                                          "ber"));
        // The level's index goes into the name, so the second round cannot pass by reading the
        // first round's document.
        const std::string name = "locked " + std::to_string(SecurityLevelIndex(level)) + ".pdf";
        Merge(frame, source, dir.Path(), name.c_str());
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Quorming completed");

        // The PDFDocEncoding bytes open it; the permissions password gives back the stored open password.
        const std::string result = dir / name;
        const std::string asOpen = ShowEncryption(result, "caf\xE9");
        EXPECT_NE(asOpen.find("Supplied password is user password"), std::string::npos) << asOpen;
        const std::string asOwner = ShowEncryption(result, "\xDC"
                                                           "ber");
        EXPECT_NE(asOwner.find("Supplied password is owner password"), std::string::npos) << asOwner;
        EXPECT_NE(asOwner.find("User password = caf\xE9\n"), std::string::npos) << asOwner;
        EXPECT_NE(PdfText(result, "caf\xE9").find("Caf2"), std::string::npos);
    }
    Close(frame);
}

TEST(SecuredMerge, Aes256AfterGhostscriptOpensWithEachPasswordAndThePlainDocumentIsNeverNamed)
{
    TempDir dir(true);
    NoOtherDialogs guard;
    ASSERT_FALSE(GhostscriptPath().empty());
    PDFQuormerFrame* frame = MergingFrame();
    const std::string source = dir / "in.pdf";
    ASSERT_TRUE(WritePdf(source, {"Aes1", "Aes2", "Aes3"}));

    const std::string open = "caf\xC3\xA9";
    // The last character, U+4E2D, does not exist in PDFDocEncoding. AES-256 documents take their
    // passwords as UTF-8, so the same bytes must open the result. The literal is split because the
    // e after \x9F would be read as part of the escape.
    const std::string owner = "Gr\xC3\xBC\xC3\x9F"
                              "e \xE4\xB8\xAD";
    ChooseSecurity(frame, SecurityLevel::Aes256, wxString::FromUTF8(open), wxString::FromUTF8(owner),
                   {2}); // Copy Text and Graphics
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), "Security: 256-bit AES");

    // A folder of its own: the settings file is written beside the sources.
    const std::string out = dir / "out";
    ASSERT_EQ(mkdir(out.c_str(), 0700), 0);
    NamesAppearing watch(out);
    ASSERT_TRUE(watch.Watching());
    Merge(frame, source, out, "locked");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Quorming completed");

    const std::string result = out + "/locked.pdf";
    const std::string asOpen = ShowEncryption(result, open);
    EXPECT_NE(asOpen.find("R = 6"), std::string::npos) << asOpen;
    // Only the copy box is ticked, so -4 - 16 gives -20.
    EXPECT_NE(asOpen.find("P = " + std::to_string(-4 - 16)), std::string::npos) << asOpen;
    EXPECT_NE(asOpen.find("Supplied password is user password"), std::string::npos) << asOpen;
    EXPECT_NE(asOpen.find("extract for any purpose: not allowed"), std::string::npos) << asOpen;
    const std::string asOwner = ShowEncryption(result, owner);
    EXPECT_NE(asOwner.find("R = 6"), std::string::npos) << asOwner;
    EXPECT_NE(asOwner.find("Supplied password is owner password"), std::string::npos) << asOwner;
    EXPECT_NE(ShowEncryption(result, "wrong").find("Incorrect password supplied"), std::string::npos);
    // Another reader's view: poppler reads the pages with the open password.
    EXPECT_EQ(PdfPageCount(result, open), 3);
    EXPECT_NE(PdfText(result, open).find("Aes3"), std::string::npos);

    // One name was made: the encrypted copy's, which then became the destination.
    const std::vector<std::string> names = watch.Names();
    // Two entries are expected: the temporary name and the final one. An unencrypted document put
    // into this folder under any name, even briefly, would add a third.
    ASSERT_EQ(names.size(), 2u) << ::testing::PrintToString(names);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(names[0].rfind(".pdfq-", 0), 0u) << names[0];
    EXPECT_EQ(names[1], "locked.pdf");
    EXPECT_EQ(FolderEntries(out), (std::vector<std::string>{"locked.pdf"}));
    Close(frame);
}
