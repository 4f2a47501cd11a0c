// The Preferences dialog and what the frame stores from it.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <memory>

#include <sys/stat.h>

#include "core/settings.h"
#include "dialogs/preferences_dialog.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "merge/command_line.h"
#include "support/answer_dialog.h"
#include "support/expect_message.h"
#include "support/temp_dir.h"

namespace
{

using AnswerPreferences = AnswerDialog<PreferencesDialog>;

// Expected both when Save refuses the path field and when a browsed path is turned down, so the
// two checks must keep the same text.
const char MissingGhostscript[] =
    "Path to ghostscript does not exist.\nPlease browse to the Ghostscript installed on your computer.";

// The four flags in the order in which the brace lists below fill them: {false, true, true, true}
// means leave-open is off and the other three are on. Reordering the members silently changes the
// meaning of those lists.
struct Options
{
    bool leaveOpen;
    bool resetSourceList;
    bool resetSecurity;
    bool openFile;

    // A flag added to Options has to be compared here too, or a difference in it would go
    // unnoticed in the tests.
    bool operator==(const Options& o) const
    {
        return leaveOpen == o.leaveOpen && resetSourceList == o.resetSourceList && resetSecurity == o.resetSecurity
               && openFile == o.openFile;
    }
};

// Each test gets its own temporary folder and its own frame with known preferences. The tests open
// the real dialog through the frame's command, answer it from a callback while it is modal, and
// then compare the frame, the status bar and the settings file.
class PreferencesDialogTest : public ::testing::Test
{
protected:
    // Runs after both members are built, so the frame has already loaded its settings. The values
    // set here exist in memory only; that is why ExpectUnchanged can demand that no key was
    // stored.
    PreferencesDialogTest()
    {
        std::filesystem::create_directory(dir / "tools");
        // Save and the browsed path are accepted only for an existing file, so one is needed at
        // tools/gs. The tests also name it relative to the current folder.
        WriteFileText(dir / "tools/gs", "#!/bin/sh\n");
        frame->GetPreferences().ghostscriptPath = wxString::FromUTF8(dir / "tools/gs");
        frame->GetPreferences().ghostscriptArgs = "-dCompatibilityLevel#1.3 %OUTFILE% %INFILES%";
        // One flag differs from the rest, so that a mix-up of resetSecurity with another flag
        // shows in a comparison.
        SetFrameOptions({true, true, false, true});
        // A marker for ExpectUnchanged: a Save replaces this text, whether or not the settings
        // could be written.
        frame->SetStatusText("before", 0);
    }

    // Declared before the frame, so the folder is there before the frame loads its settings and is
    // removed only after the frame is gone.
    TempDir dir{true};
    std::unique_ptr<PDFQuormerFrame> frame =
        std::make_unique<PDFQuormerFrame>("ZAD Uzodave", wxPoint(60, 40), wxSize(600, 500));

    // The dialog is modal, so this returns only once it is closed. Calls therefore go inside
    // wxTEST_DIALOG, whose hooks answer the dialog.
    void OpenPreferences() { SendCommand(frame.get(), wxEVT_BUTTON, ID_PREFERENCES); }

    // Changes the frame's values in memory without storing them.
    void SetFrameOptions(const Options& o)
    {
        frame->GetPreferences().leaveOpen = o.leaveOpen;
        frame->GetPreferences().resetSourceList = o.resetSourceList;
        frame->GetPreferences().resetSecurity = o.resetSecurity;
        frame->GetPreferences().openFile = o.openFile;
    }
    Options FrameOptions() const
    {
        return {frame->GetPreferences().leaveOpen, frame->GetPreferences().resetSourceList,
                frame->GetPreferences().resetSecurity, frame->GetPreferences().openFile};
    }

    /// Checks that nothing of the frame's preferences changed and nothing was stored.
    void ExpectUnchanged(const wxString& path, const wxString& args, const Options& options)
    {
        EXPECT_EQ(frame->GetPreferences().ghostscriptPath, path);
        EXPECT_EQ(frame->GetPreferences().ghostscriptArgs, args);
        EXPECT_TRUE(FrameOptions() == options);
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "before");
        // Reads the settings anew. Absent keys prove that nothing was written, which holds only
        // for tests that did not write these settings themselves.
        Settings settings(SettingsKeys::GhostscriptGroup);
        EXPECT_FALSE(settings.HasKey(SettingsKeys::GSPath));
        EXPECT_FALSE(settings.HasKey(SettingsKeys::GSArgs));
        // LeaveOpen belongs to another group, so the group has to be switched before the key is
        // looked up.
        settings.SetGroup(SettingsKeys::OptionsGroup);
        EXPECT_FALSE(settings.HasKey(SettingsKeys::LeaveOpen));
    }
};

// Reads the boxes in the member order of Options, so the result can be compared directly with
// FrameOptions. Disabled boxes report their ticks as well.
Options ShownOptions(const PreferencesDialog* d)
{
    return {d->GetLeaveOpenBox()->IsChecked(), d->GetResetSourceListBox()->IsChecked(),
            d->GetResetSecurityBox()->IsChecked(), d->GetOpenFileBox()->IsChecked()};
}

} // namespace

TEST_F(PreferencesDialogTest, ShowsTheFrameValuesInAFittedDialogCentredOnTheFrame)
{
    // Low enough on the screen that the dialog, taller than the frame, can be centred on it
    // without leaving the screen at the top.
    frame->Move(60, 160);
    // Taken after the move and before the dialog opens, because the dialog is measured against
    // this position.
    const wxRect frameRect = frame->GetRect();
    wxTEST_DIALOG(OpenPreferences(), AnswerPreferences([&](PreferencesDialog* d) {
                      EXPECT_EQ(d->GetTitle(), "Preferences");
                      EXPECT_EQ(d->GetPathField()->GetValue(), frame->GetPreferences().ghostscriptPath);
                      EXPECT_EQ(d->GetArgumentsField()->GetValue(), frame->GetPreferences().ghostscriptArgs);
                      EXPECT_TRUE(ShownOptions(d) == FrameOptions());
                      EXPECT_TRUE(d->GetResetSourceListBox()->IsEnabled());
                      // The other tests press these buttons by number, 101 for browsing and 103
                      // for the defaults; the labels tie the numbers to the right controls.
                      EXPECT_EQ(d->FindWindow(101)->GetLabel(), "&Browse...");
                      EXPECT_EQ(d->FindWindow(103)->GetLabel(), "&Defaults");
                      EXPECT_EQ(d->FindWindow(102)->GetLabel(), "&Arguments:  Note: %OUTFILE% and %INFILES% required.");
                      EXPECT_EQ(d->FindWindow(104), d->GetLeaveOpenBox());
                      ExpectFittedAndCentred(d, frameRect);
                      return wxID_CANCEL;
                  }));
}

// Each bad path is tried in the same open dialog, so the test also shows that a refusal can be
// followed by another attempt without losing the other edits.
TEST_F(PreferencesDialogTest, SaveIsRefusedWithoutAnExistingFile)
{
    const wxString path = frame->GetPreferences().ghostscriptPath;
    const wxString args = frame->GetPreferences().ghostscriptArgs;
    const Options options = FrameOptions();
    // An empty text, a folder, the same folder in relative form and a missing name in an existing
    // folder. Each refusal brings up one message box, so an entry added here needs another
    // ExpectMessage below.
    const wxString refused[] = {"", wxString::FromUTF8(dir / "tools"), "tools/", "tools/missing"};
    wxTEST_DIALOG(OpenPreferences(), AnswerPreferences([&](PreferencesDialog* d) {
                      // Edited once before the loop, so these values have to survive all the
                      // refusals and not just the first.
                      d->GetArgumentsField()->SetValue("edited");
                      ClickCheckBox(d->GetOpenFileBox(), false);
                      for (const wxString& text : refused)
                      {
                          d->GetPathField()->SetValue(text);
                          EXPECT_FALSE(PressSave(d)) << text;
                          // The dialog stays open with every edit intact.
                          EXPECT_EQ(d->GetPathField()->GetValue(), text);
                          EXPECT_EQ(d->GetArgumentsField()->GetValue(), "edited");
                          EXPECT_FALSE(d->GetOpenFileBox()->IsChecked());
                      }
                      // Cancel after several refused saves must still leave the frame as it was,
                      // which ExpectUnchanged checks below.
                      return wxID_CANCEL;
                  }),
                  ExpectMessage(MissingGhostscript), ExpectMessage(MissingGhostscript),
                  ExpectMessage(MissingGhostscript), ExpectMessage(MissingGhostscript));
    ExpectUnchanged(path, args, options);
}

TEST_F(PreferencesDialogTest, DefaultsReplacesOnlyTheTemplateAndCancelDiscardsIt)
{
    const wxString path = frame->GetPreferences().ghostscriptPath;
    const wxString args = frame->GetPreferences().ghostscriptArgs;
    const Options options = FrameOptions();
    wxTEST_DIALOG(OpenPreferences(), AnswerPreferences([&](PreferencesDialog* d) {
                      // Differs from the frame's absolute path, so the check below can tell an
                      // untouched edit from a path that was reset to the stored one.
                      d->GetPathField()->SetValue("tools/gs");
                      PressButton(d->FindWindow(103));
                      // The default template appears in the field at once, but it reaches the
                      // frame only through Save.
                      EXPECT_EQ(d->GetArgumentsField()->GetValue(), DefaultGhostscriptArgs);
                      EXPECT_EQ(d->GetPathField()->GetValue(), "tools/gs");
                      EXPECT_TRUE(ShownOptions(d) == options);
                      return wxID_CANCEL;
                  }));
    // The template is again the one from before the dialog, not the default that the field showed
    // when it was cancelled.
    ExpectUnchanged(path, args, options);
}

TEST_F(PreferencesDialogTest, SaveStoresEverythingAndDisabledResetBoxesKeepTheirTicks)
{
    // Both reset flags are on, so that their ticks can be seen to survive being disabled, and
    // openFile is off, so that ticking it is a real change.
    SetFrameOptions({true, true, true, false});
    wxTEST_DIALOG(OpenPreferences(), AnswerPreferences([&](PreferencesDialog* d) {
                      // Clicking, and not just setting the value, lets the dialog react by
                      // disabling the two reset boxes.
                      ClickCheckBox(d->GetLeaveOpenBox(), false);
                      EXPECT_FALSE(d->GetResetSourceListBox()->IsEnabled());
                      EXPECT_FALSE(d->GetResetSecurityBox()->IsEnabled());
                      EXPECT_TRUE(d->GetResetSourceListBox()->IsChecked());
                      EXPECT_TRUE(d->GetResetSecurityBox()->IsChecked());
                      ClickCheckBox(d->GetOpenFileBox(), true);
                      // Relative stays relative; the template is not examined.
                      d->GetPathField()->SetValue("tools//gs");
                      // The double space has to come back unchanged, and a template without
                      // %OUTFILE% and %INFILES% is still saved.
                      d->GetArgumentsField()->SetValue("-q  no placeholders");
                      EXPECT_TRUE(PressSave(d));
                      return wxID_OK;
                  }));

    // The doubled slash is reduced to one, but the path is not made absolute.
    EXPECT_EQ(frame->GetPreferences().ghostscriptPath, "tools/gs");
    EXPECT_EQ(frame->GetPreferences().ghostscriptArgs, "-q  no placeholders");
    // From {true, true, true, false} only the first and last flags were changed; the ticks in the
    // disabled boxes are saved as they stand.
    EXPECT_TRUE(FrameOptions() == (Options{false, true, true, true}));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Preferences Saved");

    // A new Settings object shows what was really stored, independent of the frame's memory. Flags
    // are stored as the text 1 or 0.
    Settings settings(SettingsKeys::GhostscriptGroup);
    EXPECT_EQ(settings.ReadText(SettingsKeys::GSPath), "tools/gs");
    EXPECT_EQ(settings.ReadText(SettingsKeys::GSArgs), "-q  no placeholders");
    settings.SetGroup(SettingsKeys::OptionsGroup);
    EXPECT_EQ(settings.ReadText(SettingsKeys::LeaveOpen), "0");
    EXPECT_EQ(settings.ReadText(SettingsKeys::ResetSourceList), "1");
    EXPECT_EQ(settings.ReadText(SettingsKeys::ResetSecurity), "1");
    EXPECT_EQ(settings.ReadText(SettingsKeys::OpenFile), "1");

    // Opened again with leave-open off, the reset boxes show their ticks, disabled;
    // ticking leave-open enables them again.
    wxTEST_DIALOG(OpenPreferences(), AnswerPreferences([&](PreferencesDialog* d) {
                      EXPECT_TRUE(ShownOptions(d) == (Options{false, true, true, true}));
                      EXPECT_FALSE(d->GetResetSourceListBox()->IsEnabled());
                      EXPECT_FALSE(d->GetResetSecurityBox()->IsEnabled());
                      ClickCheckBox(d->GetLeaveOpenBox(), true);
                      EXPECT_TRUE(d->GetResetSourceListBox()->IsEnabled());
                      EXPECT_TRUE(d->GetResetSecurityBox()->IsEnabled());
                      return wxID_CANCEL;
                  }));
}

TEST_F(PreferencesDialogTest, BrowsedPathIsTakenOnlyWhenAFileExistsThere)
{
    // The third case below needs a file whose name holds one real backslash; the doubled one is
    // only C++ spelling.
    WriteFileText(dir / "back\\slash", "");
    // The dialog is built but never shown, because ApplyBrowsedPath can be called directly with
    // the path a file dialog would have returned.
    PreferencesDialog dialog(frame.get(), Preferences());
    const std::pair<wxString, wxString> taken[] = {
        {wxString::FromUTF8(dir / "tools/gs"), wxString::FromUTF8(dir / "tools/gs")},
        {"tools//gs", "tools/gs"},
        // A backslash is an ordinary character of a name here.
        {"back\\slash", "back\\slash"},
    };
    for (const auto& [chosen, shown] : taken)
    {
        // The marker is set again each time, so a field left over from the previous case cannot
        // pass for a new result.
        dialog.GetPathField()->SetValue("before");
        dialog.ApplyBrowsedPath(chosen);
        EXPECT_EQ(dialog.GetPathField()->GetValue(), shown);
    }
    // A folder exists but is no file, and the second name does not exist at all; both get the same
    // message.
    for (const wxString& chosen : {wxString::FromUTF8(dir / "tools"), wxString("tools/missing")})
    {
        dialog.GetPathField()->SetValue("before");
        wxTEST_DIALOG(dialog.ApplyBrowsedPath(chosen), ExpectMessage(MissingGhostscript));
        // A refused choice leaves the text that was in the field before browsing.
        EXPECT_EQ(dialog.GetPathField()->GetValue(), "before");
    }
}

namespace
{
/// Checks how the Browse button sets up its file dialog, then cancels it.
class ExpectBrowse : public wxExpectModalBase<wxFileDialog, ExpectBrowse>
{
public:
    explicit ExpectBrowse(const wxString& directory) : m_directory(directory) {}

protected:
    // Runs in place of showing the file dialog, and the value returned is what the caller gets
    // from ShowModal. The checks thus see the dialog fully set up but before any choice.
    int OnInvoked(wxFileDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), "Browse to Ghostscript");
        EXPECT_EQ(dialog->GetWildcard(), "Executable files  (*)|*");
        // The field's path is split in two: for dir/tools/gs the name is gs and the starting
        // folder is dir/tools.
        EXPECT_EQ(dialog->GetFilename(), "gs");
        EXPECT_EQ(dialog->GetDirectory(), m_directory);
        // With this flag the dialog could move the current folder, and relative paths such as
        // tools/gs would then point elsewhere.
        EXPECT_FALSE(dialog->HasFlag(wxFD_CHANGE_DIR));
        EXPECT_FALSE(dialog->HasFlag(wxFD_SAVE));
        return wxID_CANCEL;
    }

private:
    wxString m_directory;
};
} // namespace

TEST_F(PreferencesDialogTest, BrowseStartsInTheFieldsFolderAndCancelChangesNothing)
{
    // Compared again at the end, since neither opening nor cancelling the file dialog may move the
    // current folder.
    const wxString cwd = wxFileName::GetCwd();
    wxTEST_DIALOG(OpenPreferences(), AnswerPreferences([&](PreferencesDialog* d) {
                      // The file dialog opens while the Preferences dialog is still being
                      // answered, so it needs an expectation of its own inside the callback.
                      wxTEST_DIALOG(PressButton(d->FindWindow(101)), ExpectBrowse(wxString::FromUTF8(dir / "tools")));
                      EXPECT_EQ(d->GetPathField()->GetValue(), frame->GetPreferences().ghostscriptPath);
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(wxFileName::GetCwd(), cwd);
}

TEST_F(PreferencesDialogTest, ASettingsFileThatCannotBeWrittenIsReported)
{
    const std::string path = dir / "PDFQuormer.ini";
    WriteFileText(path, "[Ghostscript]\nGSArgs=-q\n");
    // The content has to be written first, because the mode 0444 leaves the file readable but no
    // longer writable.
    chmod(path.c_str(), 0444);
    wxTEST_DIALOG(OpenPreferences(), AnswerPreferences([&](PreferencesDialog* d) {
                      d->GetArgumentsField()->SetValue("-q -dNEW");
                      // The dialog accepts its input all the same; the failure appears only when
                      // the values are stored, and is reported in the status bar without a message
                      // box.
                      EXPECT_TRUE(PressSave(d));
                      return wxID_OK;
                  }));
    // The values hold for this session; the file and the user know they were not stored.
    EXPECT_EQ(frame->GetPreferences().ghostscriptArgs, "-q -dNEW");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Preferences not saved: the settings file cannot be written");
    // The old content must survive whole, not truncated or partly replaced by the failed attempt.
    EXPECT_EQ(ReadFileText(path), "[Ghostscript]\nGSArgs=-q\n");
}

TEST_F(PreferencesDialogTest, AnEarlierDefaultTemplateIsShownAndSavedAsTodays)
{
    // Written before the new frame is made, since a frame loads its settings when it is
    // constructed.
    WriteFileText(dir / "PDFQuormer.ini", std::string("[Ghostscript]\nGSPath=") + (dir / "tools/gs")
                                              + "\nGSArgs=" + FirstDefaultGhostscriptArgs + "\n");
    // Replaces the frame from the constructor along with the values set there in memory, so that
    // the preferences come from the file.
    frame = std::make_unique<PDFQuormerFrame>("ZAD Uzodave", wxPoint(60, 40), wxSize(600, 500));
    // The older default is already replaced by the current one on loading, before the dialog is
    // opened.
    EXPECT_EQ(frame->GetPreferences().ghostscriptArgs, DefaultGhostscriptArgs);
    wxTEST_DIALOG(OpenPreferences(), AnswerPreferences([&](PreferencesDialog* d) {
                      EXPECT_EQ(d->GetArgumentsField()->GetValue(), DefaultGhostscriptArgs);
                      EXPECT_TRUE(PressSave(d));
                      return wxID_OK;
                  }));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Preferences Saved");
    // The line breaks on both sides make this match the whole stored line, so a longer template
    // that merely contains the default would not do.
    EXPECT_NE(ReadFileText(dir / "PDFQuormer.ini").find(std::string("\nGSArgs=") + DefaultGhostscriptArgs + "\n"),
              std::string::npos);
}

TEST_F(PreferencesDialogTest, SavingATemplateWithNoPlaceForTheChosenSecurityWarns)
{
    // A warning is due when encryption is chosen and the template has no compatibility level in
    // the form that counts. Written as -dCompatibilityLevel#1.4 it counts, written with an equals
    // sign it does not, and without encryption it does not matter.
    const struct
    {
        SecurityLevel level;
        const char* args;
        bool warned;
    } cases[] = {{SecurityLevel::Bits128, "-dCompatibilityLevel=1.4 -f %INFILES%", true},
                 {SecurityLevel::Bits40, "-q -f %INFILES%", true},
                 {SecurityLevel::Bits128, "-dCompatibilityLevel#1.4 -f %INFILES%", false},
                 {SecurityLevel::None, "-q -f %INFILES%", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args);
        // Set directly in the frame, which leaves out the security dialog and its own checks.
        frame->GetSecurity().level = c.level;
        const auto save = AnswerPreferences([&](PreferencesDialog* d) {
            d->GetArgumentsField()->SetValue(c.args);
            EXPECT_TRUE(PressSave(d));
            return wxID_OK;
        });
        if (c.warned)
        {
            // The hooks are used in the order in which the dialogs appear: first the Preferences
            // dialog, then the warning.
            wxTEST_DIALOG(OpenPreferences(), save, ExpectMessage(SecurityWithoutPlaceMessage()));
        }
        else
        {
            // No second hook is given, so a warning that appears here would fail the test as an
            // unexpected dialog.
            wxTEST_DIALOG(OpenPreferences(), save);
        }
        EXPECT_EQ(frame->GetPreferences().ghostscriptArgs, c.args) << "saved all the same";
    }
}

TEST_F(PreferencesDialogTest, TheOptionBoxesStartFromTheirDefaultsAndAreStoredAsOneOrZero)
{
    // The pointers to members name the box and the flag that belong to one key, so that one loop
    // can run the same steps for each option.
    struct Case
    {
        const char* key;
        wxCheckBox* (PreferencesDialog::*box)() const;
        bool Preferences::*flag;
        bool byDefault;
        const char* label;
    };
    const Case cases[] = {
        {SettingsKeys::BookmarkEachFile, &PreferencesDialog::GetBookmarkEachFileBox, &Preferences::bookmarkEachFile,
         false, "Give each source file a boo&kmark in the quormed document"},
        // "Do not ask again" in the question before a lossy rewrite is undone here.
        {SettingsKeys::WarnLossyRewrite, &PreferencesDialog::GetWarnLossyRewriteBox, &Preferences::warnLossyRewrite,
         true, "Ask before a rewrite that loses co&ntent"},
        {SettingsKeys::PadOddFiles, &PreferencesDialog::GetPadOddFilesBox, &Preferences::padOddFiles, false,
         "Add a blank page after each &file with an odd number of pages"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(frame->GetPreferences().*c.flag, c.byDefault);
        // The opposite of the default comes first, so both rounds are real changes. For an option
        // that is off by default the loop ticks the box and then clears it, which leaves the
        // default in force for the cancel check below.
        for (const bool ticked : {!c.byDefault, c.byDefault})
        {
            wxTEST_DIALOG(OpenPreferences(), AnswerPreferences([&](PreferencesDialog* d) {
                              // Before the click the box shows the previous choice, which is the
                              // opposite of the one about to be made.
                              EXPECT_EQ((d->*c.box)()->IsChecked(), !ticked);
                              EXPECT_EQ((d->*c.box)()->GetLabel(), c.label);
                              ClickCheckBox((d->*c.box)(), ticked);
                              EXPECT_TRUE(PressSave(d));
                              return wxID_OK;
                          }));
            EXPECT_EQ(frame->GetPreferences().*c.flag, ticked);
            EXPECT_EQ(Settings(SettingsKeys::OptionsGroup).ReadText(c.key), ticked ? "1" : "0");
            // A new window starts with the stored choice.
            EXPECT_EQ(PDFQuormerFrame("ZAD Uzodave", wxPoint(0, 0), wxSize(-1, -1)).GetPreferences().*c.flag, ticked);
        }
        // Cancel keeps the frame's choice.
        wxTEST_DIALOG(OpenPreferences(), AnswerPreferences([&](PreferencesDialog* d) {
                          ClickCheckBox((d->*c.box)(), !c.byDefault);
                          return wxID_CANCEL;
                      }));
        // The click went against the default, so a cancelled edit that leaked through would show
        // here.
        EXPECT_EQ(frame->GetPreferences().*c.flag, c.byDefault);
    }
}

// The chosen method is followed from the buttons through the stored word to a newly made frame, in
// both directions, and then words are stored that no button would write.
TEST_F(PreferencesDialogTest, MergeMethodIsGhostscriptUntilCopyingIsChosenAndAnUnknownWordReadsAsGhostscript)
{
    EXPECT_EQ(frame->GetPreferences().mergeMethod, MergeMethod::Ghostscript);
    wxTEST_DIALOG(OpenPreferences(), AnswerPreferences([&](PreferencesDialog* d) {
                      EXPECT_TRUE(d->GetGhostscriptMethodButton()->GetValue());
                      EXPECT_FALSE(d->GetCopyMethodButton()->GetValue());
                      EXPECT_EQ(d->GetGhostscriptMethodButton()->GetLabel(), "Re&write with Ghostscript");
                      EXPECT_EQ(d->GetCopyMethodButton()->GetLabel(), "Cop&y pages unchanged");
                      d->GetCopyMethodButton()->SetValue(true);
                      // The two buttons exclude each other, so choosing one clears the other
                      // without a further click.
                      EXPECT_FALSE(d->GetGhostscriptMethodButton()->GetValue());
                      EXPECT_TRUE(PressSave(d));
                      return wxID_OK;
                  }));
    EXPECT_EQ(frame->GetPreferences().mergeMethod, MergeMethod::Copy);
    EXPECT_EQ(Settings(SettingsKeys::OptionsGroup).ReadText(SettingsKeys::MergeMethod), "copy");
    EXPECT_EQ(PDFQuormerFrame("ZAD Uzodave", wxPoint(0, 0), wxSize(-1, -1)).GetPreferences().mergeMethod,
              MergeMethod::Copy);

    wxTEST_DIALOG(OpenPreferences(), AnswerPreferences([&](PreferencesDialog* d) {
                      EXPECT_TRUE(d->GetCopyMethodButton()->GetValue());
                      d->GetGhostscriptMethodButton()->SetValue(true);
                      EXPECT_TRUE(PressSave(d));
                      return wxID_OK;
                  }));
    // Going back to the default is stored as a word of its own, replacing the earlier one.
    EXPECT_EQ(Settings(SettingsKeys::OptionsGroup).ReadText(SettingsKeys::MergeMethod), "ghostscript");

    // The stored word is copy in lower case, so Copy shows that the comparison respects case. An
    // empty value also falls back to Ghostscript.
    for (const char* stored : {"fast", "Copy", ""})
    {
        {
            // The inner block ends the life of this object before the new frame reads the
            // settings, and the commit must succeed or the check below would test an older value.
            Settings settings(SettingsKeys::OptionsGroup);
            settings.WriteText(SettingsKeys::MergeMethod, stored);
            ASSERT_TRUE(settings.Commit());
        }
        EXPECT_EQ(PDFQuormerFrame("ZAD Uzodave", wxPoint(0, 0), wxSize(-1, -1)).GetPreferences().mergeMethod,
                  MergeMethod::Ghostscript)
            << stored;
    }
}
