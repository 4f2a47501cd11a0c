// The Document Security dialog and what the frame keeps from it.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <memory>
#include <vector>

#include "dialogs/security_dialog.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "merge/ghostscript_switches.h"
#include "support/answer_dialog.h"
#include "support/expect_message.h"
#include "support/temp_dir.h"

namespace
{

using AnswerSecurity = AnswerDialog<SecurityDialog>;

// Expected when the template names a level below 1.4, for example -dCompatibilityLevel#1.3, and
// 128-bit is chosen.
const char TooLowFor128Bit[] =
    "128 bit Document Security requires Compatibility Level 1.4 or newer.\n\nUnable to set document security.";
// Also expected for -dCompatibilityLevel=1.4, because the form with an equals sign does not count
// as a level.
const char NoLevel[] = "No Compatibility Level specified in Ghostscript Arguments.\n\nUnable to set document security.";

// What a user would put into the dialog, used both to fill it and to check it. A tick forbids
// something, so an entry with no ticks restricts nothing.
struct Entry
{
    SecurityLevel level;
    wxString openPassword;
    wxString permissionsPassword;
    PermissionTicks ticks;
};

/// Answers the refusal box, which may only come once the security dialog is gone.
class ExpectRefusal : public wxExpectModalBase<wxMessageDialog, ExpectRefusal>
{
public:
    explicit ExpectRefusal(const wxString& message) : m_message(message) {}

protected:
    // Runs in place of showing the box. It goes through all the top-level windows that exist at
    // that moment, so a security dialog that is merely hidden also fails the check.
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), m_message);
        for (wxWindow* window : wxTopLevelWindows)
            EXPECT_EQ(dynamic_cast<SecurityDialog*>(window), nullptr) << "the security dialog still exists";
        return wxID_OK;
    }

private:
    wxString m_message;
};

/// The switches Ghostscript is given for a security choice, the passwords where it reads them.
std::string SwitchText(const SecuritySettings& security)
{
    // The passwords come apart from the other switches, together with the position where they
    // belong, so both have to be put together before they can be compared as one text.
    const SecuritySwitchSet set = SecuritySwitches(security);
    wxArrayString all = set.switches;
    // Ascending order keeps the passwords in sequence, as each insertion moves the rest along. In
    // the 128-bit example below they end up third and fourth, before -dPermissions.
    for (size_t i = 0; i < set.passwords.size(); ++i)
        all.Insert(set.passwords[i], set.passwordsAt + i);
    // The zero escape character turns off wxJoin's escaping, so the text keeps the switches
    // exactly as they are.
    return wxJoin(all, ' ', '\0').utf8_string();
}

/// What the dialog shows now, as a security choice.
SecuritySettings Shown(const SecurityDialog& dialog)
{
    // The permissions are taken from the dialog's own calculation, which depends on the level, and
    // not from the raw ticks.
    SecuritySettings shown;
    shown.level = dialog.GetLevel();
    shown.openPassword = dialog.GetOpenPassword();
    shown.permissionsPassword = dialog.GetPermissionsPassword();
    shown.permissions = dialog.GetPermissions();
    return shown;
}

/// Fills the dialog as a user would.
void Fill(SecurityDialog* dialog, const Entry& entry)
{
    // The level is chosen first, as a selection by the user, so that the dialog reacts to it. The
    // values below are set even in controls which that level disables.
    SelectChoice(dialog->GetLevelChoice(), SecurityLevelIndex(entry.level));
    dialog->GetOpenPasswordField()->SetValue(entry.openPassword);
    dialog->GetPermissionsPasswordField()->SetValue(entry.permissionsPassword);
    for (size_t i = 0; i < PermissionCount; ++i)
        dialog->GetPermissionBox(i)->SetValue(entry.ticks[i]);
}

/// Fills the dialog as a user would and saves it.
int Enter(SecurityDialog* dialog, const Entry& entry)
{
    // Save is expected to be accepted by the dialog itself. The frame may still refuse the choice
    // afterwards, so tests of such a refusal use this function too.
    Fill(dialog, entry);
    EXPECT_TRUE(PressSave(dialog));
    return wxID_OK;
}

// Reads each box whether or not it is enabled, whereas GetPermissions leaves out the last four at
// 40-bit.
PermissionTicks ShownTicks(const SecurityDialog* dialog)
{
    PermissionTicks ticks{};
    for (size_t i = 0; i < PermissionCount; ++i)
        ticks[i] = dialog->GetPermissionBox(i)->IsChecked();
    return ticks;
}

/// Checks that the dialog shows an entry and the enable state of its level, then cancels.
int ExpectShown(SecurityDialog* dialog, const Entry& entry)
{
    EXPECT_EQ(dialog->GetLevel(), entry.level);
    EXPECT_EQ(dialog->GetOpenPassword(), entry.openPassword);
    EXPECT_EQ(dialog->GetPermissionsPassword(), entry.permissionsPassword);
    EXPECT_EQ(ShownTicks(dialog), entry.ticks);
    // One password field and the last box stand for their groups here; the state of each box is
    // checked in ControlsFollowTheLevelAndKeepTheirContent.
    EXPECT_EQ(dialog->GetOpenPasswordField()->IsEnabled(), entry.level != SecurityLevel::None);
    EXPECT_EQ(dialog->GetPermissionBox(PermissionCount - 1)->IsEnabled(),
              entry.level == SecurityLevel::Bits128 || entry.level == SecurityLevel::Aes256);
    return wxID_CANCEL;
}

// Each test gets a temporary folder and a frame made after it. The security choice lives in the
// frame, so a test can open the dialog several times and see what carried over.
class SecurityDialogTest : public ::testing::Test
{
protected:
    TempDir dir{true};
    std::unique_ptr<PDFQuormerFrame> frame =
        std::make_unique<PDFQuormerFrame>("ZAD Uzodave", wxPoint(60, 40), wxSize(600, 500));

    // The dialog is modal, so this returns only after it is closed and the frame has dealt with
    // the result. Calls need wxTEST_DIALOG around them.
    void OpenSecurity() { SendCommand(frame.get(), wxEVT_MENU, ID_SECURITY); }
    // Pane 1 shows the security level; the Preferences tests read their messages from pane 0.
    wxString SecurityStatus() const { return frame->GetStatusBar()->GetStatusText(1); }
};

} // namespace

TEST_F(SecurityDialogTest, ControlsFollowTheLevelAndKeepTheirContent)
{
    // Built directly and never shown modally, so the test can change the level and read the
    // controls step by step.
    SecurityDialog dialog(frame.get(), SecuritySettings());
    dialog.SetOpenPassword("open");
    dialog.SetPermissionsPassword("owner");
    for (size_t i = 0; i < PermissionCount; ++i)
        dialog.GetPermissionBox(i)->SetValue(true);

    // The order includes a change from no encryption back to 40-bit, where controls have to be
    // enabled again. It must end at 40-bit, because the first permissions check after the loop
    // relies on that level.
    for (const SecurityLevel level :
         {SecurityLevel::Bits128, SecurityLevel::Aes256, SecurityLevel::None, SecurityLevel::Bits40})
    {
        SCOPED_TRACE(static_cast<int>(level));
        // Once through SetLevel, once as a user's choice.
        for (const bool chosen : {false, true})
        {
            if (chosen)
                SelectChoice(dialog.GetLevelChoice(), SecurityLevelIndex(level));
            else
                dialog.SetLevel(level);
            EXPECT_EQ(dialog.GetLevel(), level);
            EXPECT_EQ(dialog.GetOpenPasswordField()->IsEnabled(), level != SecurityLevel::None);
            EXPECT_EQ(dialog.GetPermissionsPasswordField()->IsEnabled(), level != SecurityLevel::None);
            for (size_t i = 0; i < PermissionCount; ++i)
            {
                // At 256-bit AES access for the visually impaired is always granted.
                const bool expected = i < 4    ? level != SecurityLevel::None
                                      : i == 5 ? level == SecurityLevel::Bits128
                                               : level == SecurityLevel::Bits128 || level == SecurityLevel::Aes256;
                // Boxes 0 to 3 need encryption of some kind. Boxes 4, 6 and 7 need 128-bit or AES,
                // and box 5 is open at 128-bit only.
                EXPECT_EQ(dialog.GetPermissionBox(i)->IsEnabled(), expected) << i;
                // Disabling a box must not clear it; all the ticks set before the loop have to
                // last through each level.
                EXPECT_TRUE(dialog.GetPermissionBox(i)->IsChecked()) << i;
            }
            EXPECT_TRUE(dialog.GetLevelChoice()->IsEnabled());
            EXPECT_EQ(dialog.GetOpenPassword(), "open");
            EXPECT_EQ(dialog.GetPermissionsPassword(), "owner");
        }
    }
    // Disabled boxes are not counted at 40-bit, but the first four count even at none.
    EXPECT_EQ(dialog.GetPermissions(), -64);
    dialog.SetLevel(SecurityLevel::None);
    EXPECT_EQ(dialog.GetPermissions(), -64);
    // No switches come out although passwords and ticks are still present: the level alone
    // decides.
    EXPECT_EQ(SwitchText(Shown(dialog)), "");
    dialog.SetLevel(SecurityLevel::Bits128);
    // Without ticks the value is -4. The first four boxes subtract 4, 8, 16 and 32, which gives
    // -64; the last four subtract 256, 512, 1024 and 2048, which gives -3904.
    EXPECT_EQ(dialog.GetPermissions(), -3904);
    dialog.SetLevel(SecurityLevel::Aes256);
    // Box 5 is disabled at this level, so its 512 is not subtracted and the value is -3392, even
    // though its tick is still there.
    EXPECT_EQ(dialog.GetPermissions(), -3904 + 512);
    EXPECT_EQ(SwitchText(Shown(dialog)), "") << "written after Ghostscript";
}

TEST_F(SecurityDialogTest, IsAFittedMaskedDialogCentredOnTheFrame)
{
    // Taken before the dialog opens, as the position it has to be centred on.
    const wxRect frameRect = frame->GetRect();
    wxTEST_DIALOG(OpenSecurity(), AnswerSecurity([&](SecurityDialog* dialog) {
                      EXPECT_EQ(dialog->GetTitle(), "Document Security");
                      EXPECT_TRUE(dialog->GetOpenPasswordField()->HasFlag(wxTE_PASSWORD));
                      EXPECT_TRUE(dialog->GetPermissionsPasswordField()->HasFlag(wxTE_PASSWORD));
                      EXPECT_EQ(dialog->GetLevelChoice()->GetId(), 1);
                      EXPECT_EQ(dialog->GetLevelChoice()->GetString(2), "128-bit (Acrobat 5.x or greater)");
                      EXPECT_EQ(dialog->GetLevelChoice()->GetString(3), "256-bit AES (Acrobat X or greater)");
                      // What the box does: high-resolution printing is what it forbids.
                      EXPECT_EQ(dialog->GetPermissionBox(7)->GetLabel(), "&High Resolution Printing");
                      EXPECT_NE(dialog->FindWindow(wxID_OK), nullptr);
                      EXPECT_NE(dialog->FindWindow(dialog->GetEscapeId()), nullptr);
                      // Fitted and centred again, whatever the 340x120 start box was.
                      ExpectFittedAndCentred(dialog, frameRect);
                      return wxID_CANCEL;
                  }));
}

// One frame is taken from 128-bit down to 40-bit and then to none. After each save the dialog is
// opened again to see which parts of the entry were kept.
TEST_F(SecurityDialogTest, ReopeningShowsWhatWasStored)
{
    PermissionTicks printAndLowResolution{};
    // One box from the group that counts at each level and one from the group that 40-bit ignores,
    // so the step down to 40-bit drops exactly one of them.
    printAndLowResolution[0] = printAndLowResolution[7] = true;
    // The quotes, the space, the backslash and the letter outside ASCII would each reveal a
    // password that was quoted, escaped or encoded wrongly on its way.
    const Entry strong{SecurityLevel::Bits128, wxString::FromUTF8("a \"b\" ü\\"), "owner", printAndLowResolution};
    wxTEST_DIALOG(OpenSecurity(), AnswerSecurity([&](SecurityDialog* d) { return Enter(d, strong); }));

    EXPECT_EQ(frame->GetSecurity().level, SecurityLevel::Bits128);
    EXPECT_EQ(frame->GetSecurity().openPassword, strong.openPassword);
    EXPECT_EQ(frame->GetSecurity().permissionsPassword, "owner");
    // The value starts at -4; box 0 subtracts 4 and box 7 subtracts 2048, which makes -2056.
    EXPECT_EQ(frame->GetSecurity().permissions, -4 - 4 - 2048);
    // The passwords' PDFDocEncoding bytes, in hexadecimal.
    EXPECT_EQ(SwitchText(frame->GetSecurity()),
              "-dEncryptionR=3 -dKeyLength=128 -dUserPassword#<612022622220FC5C> -dOwnerPassword#<6F776E6572> "
              "-dPermissions#-2056");
    EXPECT_EQ(SecurityStatus(), "Security: 128 bit");

    wxTEST_DIALOG(OpenSecurity(), AnswerSecurity([&](SecurityDialog* d) { return ExpectShown(d, strong); }));
    // Opening the dialog and cancelling it must not recalculate or change the stored value.
    EXPECT_EQ(frame->GetSecurity().permissions, -2056);

    // Down to 40-bit: the last four no longer count and are gone at the next opening.
    Entry weaker = strong;
    weaker.level = SecurityLevel::Bits40;
    weaker.permissionsPassword = "";
    wxTEST_DIALOG(OpenSecurity(), AnswerSecurity([&](SecurityDialog* d) { return Enter(d, weaker); }));
    // Only box 0 counts at 40-bit, so the value is -4 - 4; the tick in box 7 was still set when
    // the dialog was saved.
    EXPECT_EQ(frame->GetSecurity().permissions, -8);
    // With the permissions password left empty, the open password is used for both, so the two
    // hexadecimal strings are the same.
    EXPECT_EQ(SwitchText(frame->GetSecurity()),
              "-dEncryptionR=2 -dKeyLength=40 -dUserPassword#<612022622220FC5C> -dOwnerPassword#<612022622220FC5C> "
              "-dPermissions#-8");
    EXPECT_EQ(SecurityStatus(), "Security: 40 bit");
    // The stored number has no trace of box 7, so the reopened dialog cannot show its tick again.
    weaker.ticks[7] = false;
    wxTEST_DIALOG(OpenSecurity(), AnswerSecurity([&](SecurityDialog* d) { return ExpectShown(d, weaker); }));

    // None is accepted with any template; passwords and ticks are kept for later.
    frame->GetPreferences().ghostscriptArgs = "-q -dSAFER";
    Entry none = weaker;
    none.level = SecurityLevel::None;
    wxTEST_DIALOG(OpenSecurity(), AnswerSecurity([&](SecurityDialog* d) { return Enter(d, none); }));
    EXPECT_EQ(frame->GetSecurity().level, SecurityLevel::None);
    // The passwords are still stored at this point, but they lead to no switches while the level
    // is none.
    EXPECT_EQ(SwitchText(frame->GetSecurity()), "");
    EXPECT_EQ(SecurityStatus(), "Security: none");
    wxTEST_DIALOG(OpenSecurity(), AnswerSecurity([&](SecurityDialog* d) { return ExpectShown(d, none); }));
}

// Puts one accepted choice in force and then tries three ways of not replacing it: a level too
// low, no level at all, and Cancel.
TEST_F(SecurityDialogTest, RefusedOrCancelledEditLeavesTheSecurityInForce)
{
    // Level 1.3 is enough for 40-bit but too low for 128-bit, so the same template accepts the
    // first entry and refuses the second.
    frame->GetPreferences().ghostscriptArgs = "-dCompatibilityLevel#1.3 -q -dSAFER";
    const Entry accepted{SecurityLevel::Bits40, "open", "owner", {}};
    wxTEST_DIALOG(OpenSecurity(), AnswerSecurity([&](SecurityDialog* d) { return Enter(d, accepted); }));
    // An assertion that stops the test, because the later comparisons mean nothing unless this
    // choice was really accepted.
    ASSERT_EQ(frame->GetSecurity().level, SecurityLevel::Bits40);
    const SecuritySettings before = frame->GetSecurity();

    // Differs from the accepted entry in each part, so that any one value taken over by mistake
    // would show.
    const Entry refused{SecurityLevel::Bits128, "other", "", {true, true}};
    // Save closes the dialog as usual and the frame refuses afterwards, so the box comes second.
    wxTEST_DIALOG(OpenSecurity(), AnswerSecurity([&](SecurityDialog* d) { return Enter(d, refused); }),
                  ExpectRefusal(TooLowFor128Bit));
    // The same number as the one required, but written with an equals sign, which is read as no
    // level.
    frame->GetPreferences().ghostscriptArgs = "-dCompatibilityLevel=1.4 -q";
    wxTEST_DIALOG(OpenSecurity(), AnswerSecurity([&](SecurityDialog* d) { return Enter(d, refused); }),
                  ExpectRefusal(NoLevel));
    wxTEST_DIALOG(OpenSecurity(), AnswerSecurity([&](SecurityDialog* d) {
                      Fill(d, refused);
                      return wxID_CANCEL;
                  }));

    // Each part is compared, since a refusal that came halfway through storing could leave a
    // mixture of old and new values.
    EXPECT_EQ(frame->GetSecurity().level, before.level);
    EXPECT_EQ(frame->GetSecurity().openPassword, before.openPassword);
    EXPECT_EQ(frame->GetSecurity().permissionsPassword, before.permissionsPassword);
    EXPECT_EQ(frame->GetSecurity().permissions, before.permissions);
    EXPECT_EQ(SwitchText(frame->GetSecurity()), SwitchText(before));
    EXPECT_EQ(SecurityStatus(), "Security: 40 bit");
}

TEST_F(SecurityDialogTest, UndecodableStoredFlagsAreReportedAndTheDialogStillOpens)
{
    frame->GetSecurity().level = SecurityLevel::Bits128;
    // The boxes subtract multiples of 4 from -4, so they can never give -5. The value still lacks
    // the 4 of box 0, which is why that tick is expected below.
    frame->GetSecurity().permissions = -5;
    PermissionTicks decoded{};
    decoded[0] = true;
    const Entry shown{SecurityLevel::Bits128, "", "", decoded};
    // The message comes before the dialog, so its hook has to stand first.
    wxTEST_DIALOG(OpenSecurity(), ExpectMessage("Error setting Document Security"),
                  AnswerSecurity([&](SecurityDialog* d) { return ExpectShown(d, shown); }));
    // Reporting the value does not repair it; after Cancel the frame still holds what it held
    // before.
    EXPECT_EQ(frame->GetSecurity().permissions, -5);
}

// These checks are made while the dialog is open, unlike the one for the compatibility level,
// which the frame makes after it has closed.
TEST_F(SecurityDialogTest, SaveRefusesPasswordsTheLevelCannotUse)
{
    // One character, U+4E2D, given as its three UTF-8 bytes. PDFDocEncoding has no place for it.
    const wxString chinese = wxString::FromUTF8("\xE4\xB8\xAD");
    // Two levels without a password, a character that 128-bit cannot hold, and a control character
    // that is refused even at AES. In the last two the other password is acceptable, so the
    // message has to name the right one.
    const struct
    {
        Entry entry;
        const char* message;
    } cases[] = {
        {{SecurityLevel::Bits40, "", "", {}},
         "Encryption needs a password: enter an open password, a permissions password or both."},
        {{SecurityLevel::Aes256, "", "", {}},
         "Encryption needs a password: enter an open password, a permissions password or both."},
        {{SecurityLevel::Bits128, "x" + chinese, "owner", {}},
         "The open password contains \"\xE4\xB8\xAD\" (U+4E2D), which 40 and 128 bit encryption cannot hold: "
         "their passwords are limited to the characters of PDFDocEncoding (Western European letters, digits and "
         "common signs).\n\nChoose another password, or 256-bit AES, which takes any letter."},
        {{SecurityLevel::Aes256, "open", "a\x01", {}},
         "The permissions password contains a character that no password may hold: U+0001 (a control character, "
         "or one that is reserved or not assigned in Unicode)."},
    };
    frame->GetSecurity().level = SecurityLevel::Bits40;
    // A marker in the frame that a refused save must not overwrite.
    frame->GetSecurity().openPassword = "kept";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        wxTEST_DIALOG(OpenSecurity(), AnswerSecurity([&](SecurityDialog* d) {
                          Fill(d, c.entry);
                          EXPECT_FALSE(PressSave(d));
                          // The dialog stays open with the entry as it was typed.
                          EXPECT_EQ(d->GetLevel(), c.entry.level);
                          EXPECT_EQ(d->GetOpenPassword(), c.entry.openPassword);
                          EXPECT_EQ(d->GetPermissionsPassword(), c.entry.permissionsPassword);
                          return wxID_CANCEL;
                      }),
                      ExpectMessage(wxString::FromUTF8(c.message)));
        EXPECT_EQ(frame->GetSecurity().openPassword, "kept");
    }

    // What 40 and 128 bit refuse, 256-bit AES takes; it needs no compatibility level.
    frame->GetPreferences().ghostscriptArgs = "-q -dSAFER";
    const Entry aes{SecurityLevel::Aes256, chinese, "", {}};
    wxTEST_DIALOG(OpenSecurity(), AnswerSecurity([&](SecurityDialog* d) { return Enter(d, aes); }));
    EXPECT_EQ(frame->GetSecurity().level, SecurityLevel::Aes256);
    EXPECT_EQ(frame->GetSecurity().openPassword, chinese);
    // Empty because this level is not handed to Ghostscript as switches; the level and the
    // password are still kept in the frame.
    EXPECT_EQ(SwitchText(frame->GetSecurity()), "");
    EXPECT_EQ(SecurityStatus(), "Security: 256-bit AES");
}

TEST_F(SecurityDialogTest, SaveAsksWhenThePasswordsAgreeInTheirFirst32Characters)
{
    const wxString question =
        "Only the first 32 characters of a password count at this encryption level, and in those the open and the "
        "permissions password agree: the open password would also lift the restrictions.\n\nKeep these passwords?";
    // The two passwords share 32 letters and differ only from character 33 on, so they are
    // different as typed but equal where it counts.
    const Entry entry{SecurityLevel::Bits128, wxString(32, 'p') + "-open", wxString(32, 'p') + "-owner", {}};
    wxTEST_DIALOG(OpenSecurity(), AnswerSecurity([&](SecurityDialog* d) {
                      Fill(d, entry);
                      // The first answer is No and the second Yes, in the order of the hooks
                      // below. The entry is not filled in again, so it must have outlasted the
                      // first answer.
                      EXPECT_FALSE(PressSave(d)) << "No goes back to the dialog";
                      EXPECT_TRUE(PressSave(d));
                      return wxID_OK;
                  }),
                  ExpectMessage(question, wxID_NO), ExpectMessage(question, wxID_YES));
    EXPECT_EQ(frame->GetSecurity().level, SecurityLevel::Bits128);
    // The whole password is kept, including the part after character 32 that does not count at
    // this level.
    EXPECT_EQ(frame->GetSecurity().permissionsPassword, entry.permissionsPassword);
}

TEST_F(SecurityDialogTest, ShowPasswordsShowsWhatIsTypedAndMasksItAgain)
{
    SecuritySettings values;
    values.level = SecurityLevel::Bits128;
    values.openPassword = "open sesame";
    SecurityDialog dialog(frame.get(), values);
    wxCheckBox* show = dialog.GetShowPasswordsBox();
    EXPECT_EQ(show->GetLabel(), "Sho&w passwords");
    EXPECT_TRUE(show->IsEnabled());
    // Asks the GTK entry behind each field, because that is where the masking can be seen at run
    // time. Visibility means readable text, so it is negated: true stands for masked.
    auto masked = [&] {
        std::vector<bool> states;
        for (wxTextCtrl* field : {dialog.GetOpenPasswordField(), dialog.GetPermissionsPasswordField()})
            states.push_back(!gtk_entry_get_visibility(GTK_ENTRY(field->GetHandle())));
        return states;
    };
    EXPECT_EQ(masked(), (std::vector<bool>{true, true}));
    ClickCheckBox(show, true);
    EXPECT_EQ(masked(), (std::vector<bool>{false, false}));
    // Switching the masking must not lose or alter what is in the field.
    EXPECT_EQ(dialog.GetOpenPassword(), "open sesame");
    ClickCheckBox(show, false);
    EXPECT_EQ(masked(), (std::vector<bool>{true, true}));
    // Without encryption there are no passwords to show.
    SelectChoice(dialog.GetLevelChoice(), SecurityLevelIndex(SecurityLevel::None));
    // The box follows the level just as the password fields do.
    EXPECT_FALSE(show->IsEnabled());
}
