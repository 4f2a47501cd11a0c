#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/mimetype.h>
#include <wx/testing.h>
#include <wx/utils.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/desktop_apps.h"
#include "frame/main_frame.h"
#include "support/expect_message.h"
#include "support/no_other_dialogs.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace
{

/// A desktop of its own: every XDG folder, the home folder and the search path point
/// into a temporary folder, where fake viewers write the arguments they were given.
class OpenInViewerTest : public ::testing::Test
{
protected:
    TempDir dir{true};
    ScopedEnv env;
    NoOtherDialogs noOtherDialogs;

    void SetUp() override
    {
        for (const char* sub : {"home", "bin"})
            fs::create_directories(dir / sub);
        UseOwnXdgFolders(env, dir.Path(), {"sys"});
        env.Set("HOME", dir / "home");
        env.Set("PATH", dir / "bin" + ":/usr/bin:/bin");
    }

    /// The library reads its file types once per process: have it read this desktop's.
    static void ReloadFileTypes()
    {
        wxTheMimeTypesManager->ClearData();
        wxTheMimeTypesManager->Initialize();
    }

    /// A viewer on the search path. Its name is lowercase, because the library's own
    /// lookup lowercases the desktop files it reads.
    void Viewer(const std::string& name)
    {
        const std::string program = dir / ("bin/" + name);
        const std::string out = dir / name;
        WriteFileText(program, "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + out + ".tmp' && mv '" + out + ".tmp' '" +
                                   out + ".args'\n");
        fs::permissions(program, fs::perms::owner_all);
    }

    void Desktop(const std::string& id, const std::string& exec, const std::string& extra = "")
    {
        WriteFileText(dir / ("sys/applications/" + id),
                      "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + exec +
                          "\nMimeType=application/pdf;\n" + extra);
    }

    bool WasStarted(const std::string& name) { return FileExists(dir / (name + ".args")); }

    /// Arguments the viewer received, once it has written them (waits ten seconds at most).
    std::vector<std::string> ArgumentsOf(const std::string& name)
    {
        for (int i = 0; i < 200 && !WasStarted(name); ++i)
        {
            wxMilliSleep(50);
            wxYield();
        }
        std::vector<std::string> args;
        const std::string text = ReadFileText(dir / (name + ".args"));
        for (size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
            args.push_back(text.substr(start, end - start));
        return args;
    }

    std::unique_ptr<PDFQuormerFrame> MakeFrame()
    {
        return std::make_unique<PDFQuormerFrame>("ZAD Uzodave", wxPoint(50, 50), wxSize(-1, -1));
    }
};

} // namespace

TEST_F(OpenInViewerTest, StartsTheUsersChoiceWithThePathAsOneArgument)
{
    Viewer("chosen");
    Viewer("other");
    Desktop("chosen.desktop", "chosen --view %f");
    Desktop("other.desktop", "other %U");
    WriteFileText(dir / "sys/applications/defaults.list", "[Default Applications]\napplication/pdf=other.desktop\n");
    WriteFileText(dir / "config/mimeapps.list", "[Default Applications]\napplication/pdf=chosen.desktop;\n");
    const std::string path = dir / "my \"merged\" $HOME 'x'.pdf";
    WriteFileText(path, "%PDF-1.4\n");

    // The library's own lookup would have started the other viewer.
    ReloadFileTypes();
    std::unique_ptr<wxFileType> type(wxTheMimeTypesManager->GetFileTypeFromExtension("pdf"));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->GetOpenCommand("x.pdf"), "other x.pdf");

    auto frame = MakeFrame();
    EXPECT_TRUE(frame->OpenInViewer(wxString::FromUTF8(path)));
    EXPECT_EQ(ArgumentsOf("chosen"), (std::vector<std::string>{"--view", path}));
    EXPECT_FALSE(WasStarted("other"));
}

TEST_F(OpenInViewerTest, WithoutDesktopDefaultRunsTheFileTypesCommandWithoutShell)
{
    // Not startable by its TryExec, so only the library's lookup, which ignores it, offers it.
    Viewer("fallback");
    Desktop("fallback.desktop", "fallback --page 1 %f", "TryExec=/nonexistent/fallback\n");
    const std::string path = dir / "a  b \"c\" $(touch injected) `touch injected`; 100% d.pdf";

    auto frame = MakeFrame();
    EXPECT_EQ(DefaultApplicationExec("application/pdf"), "");
    ReloadFileTypes();
    EXPECT_TRUE(frame->OpenInViewer(wxString::FromUTF8(path)));
    EXPECT_EQ(ArgumentsOf("fallback"), (std::vector<std::string>{"--page", "1", path}));
    EXPECT_FALSE(FileExists(dir / "injected"));
}

TEST_F(OpenInViewerTest, ReportsWhenNothingCanOpenTheFile)
{
    ReloadFileTypes();
    auto frame = MakeFrame();
    wxTEST_DIALOG(EXPECT_FALSE(frame->OpenInViewer(dir / "merged.pdf")),
                  ExpectMessage("Unable to retrieve command information", wxID_OK, "ZAD Uzodave"));
    // A command whose program is gone counts as none.
    Desktop("gone.desktop", "gone %f");
    ReloadFileTypes();
    wxTEST_DIALOG(EXPECT_FALSE(frame->OpenInViewer(dir / "merged.pdf")),
                  ExpectMessage("Unable to retrieve command information", wxID_OK, "ZAD Uzodave"));
    wxTEST_DIALOG(EXPECT_FALSE(frame->OpenInViewer(dir / "merged.zqxw")),
                  ExpectMessage("Impossible to determine the file type for extension zqxw", wxID_OK, "ZAD Uzodave"));
}
