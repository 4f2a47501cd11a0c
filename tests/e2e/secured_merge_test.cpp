// From the Document Security dialog to an encrypted document on disk, as a user gets there.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "dialogs/security_dialog.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "merge/command_line.h"
#include "support/answer_dialog.h"
#include "support/fixtures.h"
#include "support/merge_wait.h"
#include "support/no_other_dialogs.h"
#include "support/temp_dir.h"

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
    const wxString ownerPassword = wxString::FromUTF8("Ünï owner\\");
    wxTEST_DIALOG(SendCommand(frame, wxEVT_MENU, ID_SECURITY),
                  AnswerDialog<SecurityDialog>([&](SecurityDialog* dialog) {
                      SelectChoice(dialog->GetLevelChoice(), SECURITY_128BIT);
                      dialog->GetOpenPasswordField()->SetValue(openPassword);
                      dialog->GetPermissionsPasswordField()->SetValue(ownerPassword);
                      ClickCheckBox(dialog->GetPermissionBox(2), true); // Copy Text and Graphics
                      ClickCheckBox(dialog->GetPermissionBox(7), true); // Low Resolution Printing
                      EXPECT_TRUE(PressSave(dialog));
                      return wxID_OK;
                  }));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), "Security: 128 bit");

    const std::string source = dir / "in.pdf";
    ASSERT_TRUE(WritePdf(source, {"Secret1", "Secret2"}));
    wxArrayString sources;
    sources.Add(wxString::FromUTF8(source));
    frame->AddSourceFiles(sources);
    frame->GetDestinationFolderField()->ChangeValue(wxString::FromUTF8(dir.Path()));
    frame->GetDestinationFileField()->ChangeValue("locked");
    SendCommand(frame, wxEVT_MENU, ID_QUORM);
    ASSERT_TRUE(WaitForMerge(frame));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Quorming completed");

    const std::string result = dir / "locked.pdf";
    const std::string owner = RunCapture("qpdf --show-encryption --password-mode=bytes --password="
                                         + ShellQuote(ownerPassword.utf8_string()) + " " + ShellQuote(result) + " 2>&1");
    EXPECT_NE(owner.find("R = 3"), std::string::npos) << owner;
    EXPECT_NE(owner.find("P = " + std::to_string(-4 - 16 - 2048)), std::string::npos) << owner;
    EXPECT_NE(owner.find("Supplied password is owner password"), std::string::npos) << owner;
    EXPECT_NE(owner.find("User password = " + openPassword.utf8_string() + "\n"), std::string::npos) << owner;
    EXPECT_NE(PdfText(result, openPassword.utf8_string()).find("Secret2"), std::string::npos);
    EXPECT_EQ(PdfPageCount(result), -1) << "opens without a password";

    frame->Destroy();
    for (int i = 0; i < 5; ++i)
        wxTheApp->ProcessIdle();
}
