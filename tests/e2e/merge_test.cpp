// The Quorm command with the real Ghostscript: page order, encryption, failures that
// must leave everything on disk as it was, and the follow-ups of a finished run.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/cursor.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "document/security.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "frame/source_list.h"
#include "merge/command_line.h"
#include "support/fixtures.h"
#include "support/no_other_dialogs.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace
{

/// What a message box showed.
struct SeenBox
{
    wxString message;
    wxString caption;
    long style = 0;
};

/// Answers a message box and keeps what it showed for the test to check.
class CaptureMessage : public wxExpectModalBase<wxMessageDialog, CaptureMessage>
{
public:
    explicit CaptureMessage(SeenBox* seen, int answer = wxID_OK) : m_seen(seen), m_answer(answer) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        m_seen->message = dialog->GetMessage();
        m_seen->caption = dialog->GetTitle();
        m_seen->style = dialog->GetMessageDialogStyle();
        return m_answer;
    }

private:
    SeenBox* m_seen;
    int m_answer;
};

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// The first word on each page as pdftotext reads it: the fixtures' page labels.
std::vector<std::string> PageLabels(const std::string& pdf, const std::string& password = "")
{
    std::vector<std::string> labels;
    std::istringstream pages(PdfText(pdf, password));
    for (std::string page; std::getline(pages, page, '\f');)
    {
        std::istringstream words(page);
        std::string first;
        if (words >> first)
            labels.push_back(first);
    }
    return labels;
}

using Labels = std::vector<std::string>;

class MergeTest : public ::testing::Test
{
protected:
    TempDir dir{true};
    NoOtherDialogs guard;
    PDFQuormerFrame* frame = nullptr;

    void SetUp() override
    {
        ASSERT_FALSE(GhostscriptPath().empty()) << "Ghostscript is not installed";
        frame = new PDFQuormerFrame("ZAD Uzodave", wxPoint(50, 50), wxSize(-1, -1));
        frame->GhostscriptPath = wxString::FromUTF8(GhostscriptPath());
        frame->GhostscriptArgs = DefaultGhostscriptArgs;
        frame->LeaveOpen = true;
    }

    void TearDown() override
    {
        if (frame && !wxTheApp->IsScheduledForDestruction(frame))
            frame->Destroy();
        for (int i = 0; i < 5; ++i)
            wxTheApp->ProcessIdle();
    }

    std::string Pdf(const std::string& name, const std::vector<std::string>& labels)
    {
        const std::string path = dir / name;
        EXPECT_TRUE(WritePdf(path, labels)) << name;
        return path;
    }

    std::string PostScript(const std::string& name, const std::vector<std::string>& labels)
    {
        const std::string path = dir / name;
        WritePostScript(path, labels);
        return path;
    }

    void AddSources(const std::vector<std::string>& paths)
    {
        wxArrayString list;
        for (const auto& p : paths)
            list.Add(wxString::FromUTF8(p));
        frame->AddSourceFiles(list);
    }

    void SetDestination(const std::string& folder, const std::string& file)
    {
        frame->GetDestinationFolderField()->ChangeValue(wxString::FromUTF8(folder));
        frame->GetDestinationFileField()->ChangeValue(wxString::FromUTF8(file));
    }

    /// Sends Quorm the way the menu item does.
    void Quorm()
    {
        wxCommandEvent event(wxEVT_MENU, ID_QUORM);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }

    void SetSecurity(int32_t level, const wxString& open, const wxString& permissions, int32_t flags)
    {
        frame->Security.level = level;
        frame->Security.openPassword = open;
        frame->Security.permissionsPassword = permissions;
        frame->Security.permissions = flags;
        frame->Security.switches = SecuritySwitches(level, open, permissions, flags);
        frame->ShowSecurityStatus();
    }

    /// Options under which a finished run opens the viewer, resets everything and closes.
    void ChooseEveryFollowUpAndClosing()
    {
        frame->LeaveOpen = false;
        frame->ResetSourceList = true;
        frame->ResetSecurity = true;
        frame->OpenFile = true;
    }

    std::string Status(int field) const { return frame->GetStatusBar()->GetStatusText(field).utf8_string(); }

    bool Closing() const { return wxTheApp->IsScheduledForDestruction(frame); }

    std::string StoredDestination(const char* key) const
    {
        return Settings(SettingsKeys::DestinationGroup).ReadText(key, "(none)").utf8_string();
    }
};

} // namespace

TEST_F(MergeTest, PdfAndPostScriptInListOrderUnderExactlyTheDestinationsName)
{
    const std::string first = Pdf("first part.pdf", {"A1", "A2"});
    // A page of sideways text must not come out turned.
    const std::string second = dir / "second part.ps";
    std::ofstream(second) << "%!PS\n/Helvetica findfont 20 scalefont setfont\n"
                             "gsave 300 100 translate 90 rotate 0 0 moveto (B1 and a long line of sideways text) show\n"
                             "grestore showpage\n";
    const std::string third = PostScript("third one.ps", {"C1"});
    fs::create_directory(dir / "out dir");
    AddSources({first, second, first, third});
    SetDestination(dir / "out dir", "merged result");

    Quorm();

    const std::string result = dir / "out dir/merged result.pdf";
    EXPECT_EQ(FolderEntries(dir / "out dir"), (std::vector<std::string>{"merged result.pdf"}));
    EXPECT_EQ(PageLabels(result), (Labels{"A1", "A2", "B1", "A1", "A2", "C1"}));
    EXPECT_NE(RunCapture("pdfinfo -f 3 -l 3 " + ShellQuote(result)).find("rot:   0"), std::string::npos);
    EXPECT_EQ(Status(0), "Quorming completed");
    EXPECT_EQ(StoredDestination(SettingsKeys::Folder), dir / "out dir");
    EXPECT_EQ(StoredDestination(SettingsKeys::File), "merged result.pdf");
    // The fields keep what the user typed.
    EXPECT_EQ(frame->GetDestinationFileField()->GetValue(), "merged result");
    EXPECT_FALSE(Closing());
}

TEST_F(MergeTest, PercentSignsInTheDestinationNameAreWrittenAsTheyAre)
{
    AddSources({Pdf("in.pdf", {"A1", "A2"})});
    fs::create_directory(dir / "100% out");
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
    AddSources({other, both});
    SetDestination(dir.Path(), "both");

    SeenBox question;
    wxTEST_DIALOG(Quorm(), CaptureMessage(&question, wxID_YES));

    EXPECT_EQ(question.message, "File \"" + both + "\" already exists.\nDo you wish to overwrite this file?");
    EXPECT_EQ(question.style & (wxYES_NO | wxICON_QUESTION), wxYES_NO | wxICON_QUESTION);
    EXPECT_EQ(PageLabels(both), (Labels{"Y1", "X1", "X2"}));
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"PDFQuormer.ini", "both.pdf", "other.pdf"}));
}

TEST_F(MergeTest, EncryptsAt40And128BitsWithBothPasswordsOpening)
{
    struct Case
    {
        int32_t level;
        int32_t permissions;
        const char* revision;
        const char* bits;
    };
    const Case cases[] = {{SECURITY_40BIT, -44, "R = 2", "\"bits\": 40"},
                          {SECURITY_128BIT, -3904, "R = 3", "\"bits\": 128"}};
    const std::string source = Pdf("in.pdf", {"A1", "A2"});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.revision);
        frame->GetSourceList()->RemoveAllFiles();
        AddSources({source});
        SetSecurity(c.level, "open pw", "owner \"pw\"", c.permissions);
        const std::string name = std::string("locked ") + c.bits + ".pdf";
        SetDestination(dir.Path(), name);

        Quorm();

        const std::string result = dir / name;
        const std::string asOwner = RunCapture("qpdf --show-encryption --password=" + ShellQuote("owner \"pw\"") +
                                               " " + ShellQuote(result) + " 2>&1");
        EXPECT_NE(asOwner.find(c.revision), std::string::npos) << asOwner;
        EXPECT_NE(asOwner.find("P = " + std::to_string(c.permissions)), std::string::npos) << asOwner;
        EXPECT_NE(asOwner.find("User password = open pw"), std::string::npos) << asOwner;
        EXPECT_NE(asOwner.find("Supplied password is owner password"), std::string::npos) << asOwner;
        const std::string json = RunCapture("qpdf --json --json-key=encrypt --password=" + ShellQuote("open pw") +
                                            " " + ShellQuote(result) + " 2>&1");
        EXPECT_NE(json.find(c.bits), std::string::npos) << json;
        EXPECT_NE(json.find("\"userpasswordmatched\": true"), std::string::npos) << json;

        EXPECT_EQ(PdfPageCount(result), -1) << "opens without a password";
        EXPECT_EQ(PageLabels(result, "open pw"), (Labels{"A1", "A2"}));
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
        const char* reported;
    };
    // Ghostscript quotes the name of a missing input, which here holds the open password.
    const Case cases[] = {{"not a pdf.pdf", "Error: /undefined in this"},
                          {"missing s3cret.pdf", "missing ********.pdf"}};
    const std::string destination = dir / "merged.pdf";
    WriteFileText(destination, "old content");
    WriteFileText(dir / "not a pdf.pdf", "this is no PDF at all\n");
    const std::string good = Pdf("good.pdf", {"A1"});
    SetSecurity(SECURITY_128BIT, "s3cret", "", -4);
    SetDestination(dir.Path(), "merged");
    ChooseEveryFollowUpAndClosing();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        frame->GetSourceList()->RemoveAllFiles();
        AddSources({good, dir / c.input});

        SeenBox question, error;
        wxTEST_DIALOG(Quorm(), CaptureMessage(&question, wxID_YES), CaptureMessage(&error));

        const std::string message = error.message.utf8_string();
        EXPECT_EQ(message.rfind("The merged document could not be created.\n\nGhostscript's last messages:\n", 0),
                  0u)
            << message;
        EXPECT_NE(message.find(c.reported), std::string::npos) << message;
        EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
        EXPECT_EQ(message.find("-dCompatibilityLevel"), std::string::npos) << message;
        EXPECT_EQ(error.caption, "ZAD Uzodave");
        EXPECT_TRUE(error.style & wxICON_ERROR);

        EXPECT_EQ(ReadFileText(destination), "old content");
        EXPECT_EQ(FolderEntries(dir.Path()),
                  (std::vector<std::string>{"PDFQuormer.ini", "good.pdf", "merged.pdf", "not a pdf.pdf"}));
        EXPECT_EQ(Status(0), "Quorming failed");
        // No follow-up: the window stays, the list and the security are kept.
        EXPECT_FALSE(Closing());
        EXPECT_EQ(frame->GetSourceList()->GetCount(), 2u);
        EXPECT_EQ(frame->Security.level, SECURITY_128BIT);
        EXPECT_EQ(Status(1), "Security: 128 bit");
        EXPECT_TRUE(frame->GetCursor().IsSameAs(*wxSTANDARD_CURSOR));
    }
}

TEST_F(MergeTest, MissingDestinationFolderIsReportedAndNotCreated)
{
    AddSources({Pdf("in.pdf", {"A1"})});
    SetDestination(dir / "no such folder", "merged");
    frame->LeaveOpen = false;

    SeenBox error;
    wxTEST_DIALOG(Quorm(), CaptureMessage(&error));

    EXPECT_EQ(error.message, "The merged document could not be created.\n\nNo file can be written in the folder \"" +
                                 dir / "no such folder" + "\".");
    EXPECT_TRUE(error.style & wxICON_ERROR);
    EXPECT_FALSE(FileExists(dir / "no such folder"));
    EXPECT_EQ(Status(0), "Quorming failed");
    EXPECT_FALSE(Closing());
}

TEST_F(MergeTest, ErrorsReportedOnTheWayAreShownAndTheResultKept)
{
    const std::string plain = Pdf("plain.pdf", {"E1"});
    const std::string locked = dir / "locked.pdf";
    RunCapture("qpdf --encrypt secret secret 256 -- " + ShellQuote(plain) + " " + ShellQuote(locked));
    ASSERT_TRUE(FileExists(locked));
    AddSources({Pdf("good.pdf", {"A1"}), locked});
    SetDestination(dir.Path(), "merged");

    SeenBox warning;
    wxTEST_DIALOG(Quorm(), CaptureMessage(&warning));

    EXPECT_EQ(warning.message.rfind("The merged document was created, but Ghostscript reported errors; pages may be "
                                    "missing or wrong.\n\nGhostscript's last messages:\n",
                                    0),
              0u)
        << warning.message;
    EXPECT_NE(warning.message.find("requires a password"), wxString::npos) << warning.message;
    EXPECT_TRUE(warning.style & wxICON_WARNING);
    EXPECT_EQ(PageLabels(dir / "merged.pdf"), (Labels{"A1"}));
    EXPECT_EQ(Status(0), "Quorming completed");
}

TEST_F(MergeTest, OverwriteAnsweredNoChangesNothing)
{
    const std::string destination = dir / "merged.pdf";
    WriteFileText(destination, "old content");
    AddSources({Pdf("in.pdf", {"A1"})});
    SetDestination(dir.Path(), "merged.pdf");

    SeenBox question;
    wxTEST_DIALOG(Quorm(), CaptureMessage(&question, wxID_NO));

    EXPECT_EQ(question.message, "File \"" + destination + "\" already exists.\nDo you wish to overwrite this file?");
    EXPECT_EQ(ReadFileText(destination), "old content");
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
        frame->GhostscriptPath = wxString::FromUTF8(c.ghostscript);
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
    for (const Case c : {Case{true, true}, Case{false, false}, Case{false, true}})
    {
        SCOPED_TRACE(testing::Message() << c.resetList << c.resetSecurity);
        fs::remove(dir / "merged.pdf");
        frame->GetSourceList()->RemoveAllFiles();
        AddSources({source});
        SetSecurity(SECURITY_40BIT, "u", "o", -4);
        frame->ResetSourceList = c.resetList;
        frame->ResetSecurity = c.resetSecurity;
        frame->SetStatusText("", 0);

        Quorm();

        EXPECT_EQ(PdfPageCount(dir / "merged.pdf", "u"), 1);
        EXPECT_EQ(frame->GetSourceList()->GetCount(), c.resetList ? 0u : 1u);
        EXPECT_EQ(frame->Security.level, c.resetSecurity ? SECURITY_NONE : SECURITY_40BIT);
        EXPECT_EQ(frame->Security.openPassword, c.resetSecurity ? "" : "u");
        EXPECT_EQ(frame->Security.switches.empty(), c.resetSecurity);
        EXPECT_EQ(Status(1), c.resetSecurity ? "Security: none" : "Security: 40 bit");
        EXPECT_EQ(Status(0), "Quorming completed");
        EXPECT_FALSE(Closing());
        EXPECT_TRUE(frame->GetCursor().IsSameAs(*wxSTANDARD_CURSOR));
    }
}

TEST_F(MergeTest, NotLeftOpenTheViewerStartsAndTheWindowClosesWithoutResets)
{
    // A desktop of its own whose PDF viewer, found on the search path, records what it was given.
    ScopedEnv env;
    for (const char* sub : {"config", "data/applications", "home", "bin"})
        fs::create_directories(dir / sub);
    env.Set("XDG_CONFIG_HOME", dir / "config");
    env.Set("XDG_CONFIG_DIRS", dir / "config");
    env.Set("XDG_DATA_HOME", dir / "data");
    env.Set("XDG_DATA_DIRS", dir / "data");
    env.Set("HOME", dir / "home");
    env.Set("PATH", dir / "bin" + ":/usr/bin:/bin");
    env.Unset("XDG_CURRENT_DESKTOP");
    const std::string viewer = dir / "bin/viewer";
    WriteFileText(viewer, "#!/bin/sh\nprintf '%s' \"$1\" > '" + dir / "viewed.tmp" + "' && mv '" +
                              dir / "viewed.tmp" + "' '" + dir / "viewed" + "'\n");
    fs::permissions(viewer, fs::perms::owner_all);
    WriteFileText(dir / "data/applications/viewer.desktop",
                  "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer %f\n"
                  "MimeType=application/pdf;\n");
    WriteFileText(dir / "config/mimeapps.list", "[Default Applications]\napplication/pdf=viewer.desktop;\n");

    AddSources({Pdf("in.pdf", {"A1"})});
    SetSecurity(SECURITY_40BIT, "u", "o", -4);
    SetDestination(dir.Path(), "merged");
    ChooseEveryFollowUpAndClosing();

    Quorm();

    EXPECT_TRUE(Closing());
    EXPECT_EQ(frame->GetSourceList()->GetCount(), 1u);
    EXPECT_EQ(frame->Security.level, SECURITY_40BIT);
    for (int i = 0; i < 200 && !FileExists(dir / "viewed"); ++i)
        wxMilliSleep(50);
    EXPECT_EQ(ReadFileText(dir / "viewed"), dir / "merged.pdf");
}
