/*
 * Checks how an Exec line becomes an argument list and how the application for a MIME type is
 * chosen. The ExpandExecLine tests are pure string work, mostly on one awkward file name, while
 * the fixture's tests write desktop entries and list files into a temporary tree and ask
 * DefaultApplicationExec for the winner. The fixture points the XDG variables into that tree
 * before a test body runs, so a lookup sees what the test has written there. Files pile up or are
 * removed within a test, so the order of its writes and expectations matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/desktop_apps.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace
{

// Holds quotes, a variable, backquotes and a percent sign: text that a shell, or a second round of
// field-code expansion, would change. It has to come out unchanged and as a single argument.
const std::string Target = "/home/u/My \"odd\" $HOME `x` 100%.pdf";

// Gives the arguments as UTF-8 strings, so that they compare with plain literals. An empty target
// stands for starting the application without a file.
std::vector<std::string> Expand(const wxString& exec, const std::string& target = Target)
{
    std::vector<std::string> out;
    for (const auto& arg : ExpandExecLine(exec, wxString::FromUTF8(target)))
        out.push_back(arg.utf8_string());
    return out;
}

/// A desktop of its own under a temporary folder: every XDG folder points into it,
/// and its applications are scripts in its own bin folder.
class DefaultApplication : public ::testing::Test
{
protected:
    TempDir dir;
    // Declared after dir and therefore destroyed before it, while the folder its variables point
    // into still exists.
    ScopedEnv env;

    void SetUp() override
    {
        fs::create_directories(dir / "bin");
        // The order matters: sys1 is the more important of the two system folders. The slash at
        // the end of "sys2/" checks that such an entry finds the same files as one without it.
        UseOwnXdgFolders(env, dir.Path(), {"sys1", "sys2/"});
    }

    /// Exec line of the application `name`.
    std::string Exec(const std::string& name) { return dir / ("bin/" + name) + " %U"; }

    // The script does nothing, because these tests look programs up and never run them. It still
    // has to exist and be executable, or the entry that names it could be passed over as one that
    // cannot start.
    std::string Program(const std::string& name)
    {
        const std::string program = dir / ("bin/" + name);
        WriteFileText(program, "#!/bin/sh\n");
        fs::permissions(program, fs::perms::owner_all);
        return program;
    }

    /// Installs application `name` (program and desktop file) below `root`'s applications
    /// folder; `id` defaults to name.desktop.
    void App(const std::string& root, const std::string& name, const std::string& types = "text/plain;application/pdf;",
             const std::string& extra = "", const std::string& id = "")
    {
        // Programs share one bin folder whatever the root is, so the same name installed under two
        // roots gives the same Exec line, and Default() cannot tell the two entries apart.
        Program(name);
        // An id may hold a subfolder, which Write creates. The extra text comes last and so still
        // belongs to the [Desktop Entry] group; each of its lines needs its own line end.
        Write(root + "/applications/" + (id.empty() ? name + ".desktop" : id),
              "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + Exec(name) +
                  "\nMimeType=" + types + "\n" + extra);
    }

    // Tests call this again for the same path to replace a list file, and count on the old text
    // being gone.
    void Write(const std::string& relative, const std::string& text)
    {
        const fs::path path = dir / relative;
        fs::create_directories(path.parent_path());
        WriteFileText(path.string(), text);
    }

    // Returns the Exec line with its field codes still in it, which is why it can be compared with
    // Exec(name), ending in " %U". An empty string means that no application was found.
    static std::string Default(const char* type = "application/pdf")
    {
        return DefaultApplicationExec(type).utf8_string();
    }
};

} // namespace

TEST(ExpandExecLine, SplitsByQuotingRulesAndExpandsFieldCodes)
{
    const std::string t = Target;
    // An argument made up of nothing but a dropped code such as %i disappears, while a quoted
    // empty one is kept: viewer "" gives three arguments, the middle one empty. Where a code
    // stands inside a longer argument, only the code is replaced, so --icon=%i%f becomes --icon=
    // followed by the file.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"viewer %f", {"viewer", t}},
        {"viewer %F", {"viewer", t}},
        {"viewer --new %u", {"viewer", "--new", t}},
        {"viewer %U --x", {"viewer", t, "--x"}},
        {"  viewer \t %f  ", {"viewer", t}},
        {"viewer --file=%f", {"viewer", "--file=" + t}},
        // Without a file code the file comes last.
        {"viewer", {"viewer", t}},
        {"viewer \"\"", {"viewer", "", t}},
        {R"("/opt/My Viewer/run" --title "A B" %f)", {"/opt/My Viewer/run", "--title", "A B", t}},
        // Inside double quotes \" \` \$ \\ stand for the character; other backslashes stay.
        {R"(sh -c "echo \"\$1\" \`d\` \\ \n" x %f)", {"sh", "-c", R"(echo "$1" `d` \ \n)", "x", t}},
        {"sh -c 'a \"b\" \\x' %f", {"sh", "-c", "a \"b\" \\x", t}},
        {R"(viewer a\ b %f)", {"viewer", "a b", t}},
        {"viewer 100%% %f", {"viewer", "100%", t}},
        {"viewer %i %c %k --x %f", {"viewer", "--x", t}},
        {"viewer %d %D %n %N %v %m %f", {"viewer", t}},
        {"viewer --icon=%i%f", {"viewer", "--icon=" + t}},
        {"viewer \"%f\"", {"viewer", t}},
        {"", {t}},
    };
    for (const auto& [exec, args] : cases)
    {
        SCOPED_TRACE(exec);
        EXPECT_EQ(Expand(wxString::FromUTF8(exec)), args);
    }
}

TEST(ExpandExecLine, WithoutTargetLeavesOnlyTheCommand)
{
    // With no target the file code vanishes, and no empty argument is added at the end in its
    // place.
    EXPECT_EQ(Expand("viewer --x %U", ""), (std::vector<std::string>{"viewer", "--x"}));
    EXPECT_EQ(Expand("viewer", ""), (std::vector<std::string>{"viewer"}));
}

TEST_F(DefaultApplication, DefaultsFollowTheOrderOfTheListFiles)
{
    env.Set("XDG_CURRENT_DESKTOP", "X-Test:GNOME");
    // Every level names its own default; the more important levels are removed one by one.
    const std::pair<std::string, std::string> levels[] = {
        {"config/x-test-mimeapps.list", "deskfirst"},
        {"config/gnome-mimeapps.list", "desksecond"},
        {"config/mimeapps.list", "user"},
        {"sysconfig/gnome-mimeapps.list", "sysdesk"},
        {"sysconfig/mimeapps.list", "sysadmin"},
        {"data/applications/mimeapps.list", "olduser"},
        {"sys1/applications/mimeapps.list", "distro1"},
        {"sys2/applications/mimeapps.list", "distro2"},
        {"data/applications/defaults.list", "legacy"},
        {"sys2/applications/defaults.list", "legacysys"},
    };
    for (const auto& [file, app] : levels)
    {
        // All of them go into sys2, the least important data folder, so that the place of the list
        // file decides and not the place of the application.
        App("sys2", app);
        // The comment line and the blanks around "=" are part of the check: neither may hide the
        // entry.
        Write(file, "# chosen\n[Default Applications]\napplication/pdf = " + app + ".desktop\n");
    }
    // Each lookup must come before its removal. The first round expects deskfirst; once
    // config/x-test-mimeapps.list is gone, config/gnome-mimeapps.list leads and the second round
    // expects desksecond, and so on down to legacysys.
    for (const auto& [file, app] : levels)
    {
        EXPECT_EQ(Default(), Exec(app)) << file;
        fs::remove(dir / file);
    }
    // Any default, even the old defaults.list, comes before an added association.
    App("sys2", "added");
    // The addition stands in the user's own list and the default in the least important file, so
    // legacysys can win only because defaults are searched through all levels first.
    Write("config/mimeapps.list", "[Added Associations]\napplication/pdf=added.desktop;\n");
    Write("sys2/applications/defaults.list", "[Default Applications]\napplication/pdf=legacysys.desktop\n");
    EXPECT_EQ(Default(), Exec("legacysys"));
    fs::remove(dir / "sys2/applications/defaults.list");
    EXPECT_EQ(Default(), Exec("added"));
    fs::remove(dir / "config/mimeapps.list");
    // Then whatever lists the type, from the most important folder.
    App("sys1", "listed");
    // The applications from the loop are still in sys2 and list the type too; sys1 comes before
    // them.
    EXPECT_EQ(Default(), Exec("listed"));
    App("data", "mine");
    EXPECT_EQ(Default(), Exec("mine"));
    // The type is matched without regard to case.
    EXPECT_EQ(Default("Application/PDF"), Exec("mine"));
}

TEST_F(DefaultApplication, SkipsDefaultsThatCannotStart)
{
    App("sys1", "good");
    App("sys1", "hidden", "application/pdf", "Hidden=true\n");
    App("sys1", "tryexec", "application/pdf", "TryExec=/nonexistent/viewer\n");
    // The program exists, so it is not a missing program that rules this entry out but its Type.
    Program("link");
    Write("sys1/applications/link.desktop", "[Desktop Entry]\nType=Link\nURL=http://x/\nExec=" + Exec("link") + "\n");
    Write("sys1/applications/noprogram.desktop", "[Desktop Entry]\nType=Application\nExec=no-such-viewer %f\n");
    // A hidden entry in a more important folder removes the one of the same id below it.
    App("sys2", "shadowed");
    App("data", "shadowed", "application/pdf", "Hidden=true\n");
    // Six unusable ids stand before good.desktop, each failing for a reason of its own;
    // missing.desktop has no file at all. One wrongly accepted would be returned instead.
    Write("config/mimeapps.list", "[Default Applications]\napplication/pdf=missing.desktop;hidden.desktop;"
                                  "tryexec.desktop;link.desktop;noprogram.desktop;shadowed.desktop;good.desktop;\n");
    EXPECT_EQ(Default(), Exec("good"));

    // The program may also be found on the search path.
    env.Set("PATH", dir / "bin");
    // Both TryExec and Exec give a bare name, found through PATH. The entry lists no MimeType:
    // being named as the default is enough.
    Write("sys1/applications/onpath.desktop", "[Desktop Entry]\nType=Application\nTryExec=good\nExec=good --x %f\n");
    Write("config/mimeapps.list", "[Default Applications]\napplication/pdf=onpath.desktop;good.desktop\n");
    // The line comes back as written, without the folder in which the program was found.
    EXPECT_EQ(Default(), "good --x %f");
}

TEST_F(DefaultApplication, AssociationsHonourRemovalsOfMoreImportantFiles)
{
    for (const char* app : {"alisted", "blisted"})
        App("sys1", app);
    // These two do not list PDF themselves, so they can be chosen for it only through an added
    // association.
    App("sys2", "added1", "text/plain;");
    App("sys2", "added2", "text/plain;");
    Write("config/mimeapps.list", "[Added Associations]\napplication/pdf=added1.desktop;\n");
    Write("sys1/applications/mimeapps.list", "[Added Associations]\napplication/pdf=added2.desktop;\n");
    EXPECT_EQ(Default(), Exec("added1"));

    // The user's list now removes three candidates: added2, although the list in sys1 adds it,
    // alisted, although its own entry names the type, and added1. That leaves blisted.
    Write("config/mimeapps.list", "[Removed Associations]\napplication/pdf=added1.desktop;added2.desktop;alisted.desktop\n");
    EXPECT_EQ(Default(), Exec("blisted"));

    // An addition above a removal stands.
    Write("sysconfig/mimeapps.list", "[Removed Associations]\napplication/pdf=added1.desktop\n");
    Write("config/mimeapps.list", "[Added Associations]\napplication/pdf=added1.desktop\n");
    EXPECT_EQ(Default(), Exec("added1"));
    // A desktop's own list may name defaults only.
    env.Set("XDG_CURRENT_DESKTOP", "KDE");
    // This file ranks above config/mimeapps.list, so if its addition counted, added2 would win.
    Write("config/kde-mimeapps.list", "[Added Associations]\napplication/pdf=added2.desktop\n");
    EXPECT_EQ(Default(), Exec("added1"));
}

TEST_F(DefaultApplication, FindsIdsOfSubfoldersAndDecodesEscapes)
{
    // The id is the path below the applications folder with "-" for "/", so vendor/viewer.desktop
    // is known as vendor-viewer.desktop.
    App("data", "viewer", "application/pdf", "", "vendor/viewer.desktop");
    Write("config/mimeapps.list", "[Default Applications]\napplication/pdf=vendor-viewer.desktop\n");
    EXPECT_EQ(Default(), Exec("viewer"));

    const std::string program = dir / "bin/viewer";
    Write("data/applications/vendor/viewer.desktop",
          "[Desktop Entry]\nType=Application\nExec=" + program + R"( --title "a\s\\$HOME \\\\ b" %f)" + "\n");
    const wxString exec = DefaultApplicationExec("application/pdf");
    EXPECT_EQ(Expand(exec, "/f.pdf"), (std::vector<std::string>{program, "--title", "a $HOME \\ b", "/f.pdf"}));
}

TEST_F(DefaultApplication, UnsetVariablesMeanTheHomeFolders)
{
    fs::create_directories(dir / "home");
    env.Set("HOME", dir / "home");
    // SetUp has set both variables, so they must be removed before the folders below HOME can take
    // their place.
    env.Unset("XDG_CONFIG_HOME");
    env.Unset("XDG_DATA_HOME");
    App("home/.local/share", "homeapp");
    // It lists PDF as well, which gives the list file in .config two candidates to choose between.
    App("home/.local/share", "other");
    Write("home/.config/mimeapps.list", "[Default Applications]\napplication/pdf=homeapp.desktop\n");
    EXPECT_EQ(Default(), Exec("homeapp"));
}

TEST_F(DefaultApplication, EmptyWhenNothingHandlesTheType)
{
    EXPECT_EQ(Default(), "");
    App("sys1", "textonly", "text/plain;");
    Write("config/mimeapps.list", "[Default Applications]\ntext/plain=textonly.desktop\n");
    // A default for another type must not be used for PDF, even when it is the one application
    // installed.
    EXPECT_EQ(Default(), "");
    EXPECT_EQ(Default("x-scheme-handler/http"), "");
}
