// Starting the desktop's viewer and browser through GIO, each test on a desktop of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/desktop_launch.h"
#include "support/own_desktop.h"
#include "support/temp_dir.h"

namespace
{

using Arguments = std::vector<std::string>;

} // namespace

TEST(DesktopLaunch, TheDesktopsDefaultsOpenFilesAndAddressesWithoutAShell)
{
    if (!OwnDesktop::Enter())
        return;
    const OwnDesktop desktop;
    for (const char* name : {"viewer", "browser", "other", "fallback"})
        desktop.StandIn(name);
    desktop.Install("viewer.desktop", "viewer --view %f", "application/pdf;");
    desktop.Install("browser.desktop", "browser --new-tab %u", "x-scheme-handler/https;");
    // Handles both as well, but is nobody's default.
    desktop.Install("other.desktop", "other %U", "application/pdf;x-scheme-handler/https;");
    desktop.MakeDefault("viewer.desktop", {"application/pdf"});
    desktop.MakeDefault("browser.desktop", {"x-scheme-handler/https"});
    setenv("BROWSER", "fallback", 1);

    // A shell would expand any of these; the applications must get them as written.
    const std::string path = desktop / "my \"merged\" $HOME `touch injected` 'x' 100%.pdf";
    WriteFileText(path, "%PDF-1.4\n");
    const LaunchResult opened = OpenInDefaultApplication(wxString::FromUTF8(path));
    EXPECT_EQ(opened.outcome, LaunchOutcome::Started) << opened.error;
    EXPECT_EQ(desktop.ArgumentsOf("viewer"), (Arguments{"--view", path}));

    const std::string address = "https://example.org/$(touch " + desktop / "injected" + ")?q=`x`&r=1";
    const LaunchResult browsed = OpenWebAddress(wxString::FromUTF8(address));
    EXPECT_EQ(browsed.outcome, LaunchOutcome::Started) << browsed.error;
    EXPECT_EQ(desktop.ArgumentsOf("browser"), (Arguments{"--new-tab", address}));

    EXPECT_FALSE(desktop.Ran("other"));
    EXPECT_FALSE(desktop.Ran("fallback"));
    EXPECT_FALSE(FileExists(desktop / "injected"));
}

TEST(DesktopLaunch, WithoutADefaultAnApplicationThatHandlesTheTypeOpensTheFile)
{
    if (!OwnDesktop::Enter())
        return;
    const OwnDesktop desktop;
    desktop.StandIn("listed");
    desktop.Install("listed.desktop", "listed --page 1 %F", "text/plain;application/pdf;");
    const std::string path = desktop / "Merged.PDF";
    EXPECT_TRUE(OpenInDefaultApplication(wxString::FromUTF8(path)).Started());
    EXPECT_EQ(desktop.ArgumentsOf("listed"), (Arguments{"--page", "1", path}));
}

TEST(DesktopLaunch, TellsWhatNothingCanOpenFromWhatCannotStart)
{
    if (!OwnDesktop::Enter())
        return;
    const OwnDesktop desktop;
    // Desktop entries whose program is not installed count as none.
    desktop.Install("gone.desktop", "gone-viewer %U", "application/pdf;x-scheme-handler/https;");
    desktop.MakeDefault("gone.desktop", {"application/pdf", "x-scheme-handler/https"});
    // Started in a terminal, and there is none on this desktop's search path.
    desktop.StandIn("console");
    desktop.Install("console.desktop", "console %f", "text/plain;", "Terminal=true\n");
    setenv("PATH", (desktop / "bin").c_str(), 1);

    const struct
    {
        const char* name;
        LaunchOutcome outcome;
    } files[] = {
        {"merged.pdf", LaunchOutcome::NoApplication},
        {"merged.zqxw", LaunchOutcome::UnknownType},
        {"merged", LaunchOutcome::UnknownType},
        {"notes.txt", LaunchOutcome::Failed},
    };
    for (const auto& file : files)
    {
        const LaunchResult result = OpenInDefaultApplication(wxString::FromUTF8(desktop / file.name));
        EXPECT_EQ(result.outcome, file.outcome) << file.name;
        // Only a failed start has something to explain.
        EXPECT_EQ(result.error.empty(), file.outcome != LaunchOutcome::Failed) << file.name << ": " << result.error;
    }
    EXPECT_FALSE(desktop.Ran("console"));

    EXPECT_EQ(OpenWebAddress("https://example.org/").outcome, LaunchOutcome::NoApplication);
    EXPECT_EQ(OpenWebAddress("no address").outcome, LaunchOutcome::NoApplication);
    // A browser the variable names that is not there, or cannot be read as a command.
    for (const char* browser : {"/nonexistent/browser %s", "console 'unclosed"})
    {
        setenv("BROWSER", browser, 1);
        const LaunchResult result = OpenWebAddress("https://example.org/");
        EXPECT_EQ(result.outcome, LaunchOutcome::Failed) << browser;
        EXPECT_FALSE(result.error.empty()) << browser;
    }
    EXPECT_FALSE(desktop.Ran("console"));
}

TEST(DesktopLaunch, BrowserVariableOpensTheAddressWhenTheDesktopRegistersNoBrowser)
{
    if (!OwnDesktop::Enter())
        return;
    const OwnDesktop desktop;
    desktop.StandIn("browser");
    const std::string spaced = desktop.StandIn("my browser");
    const std::string address = "https://example.org/a b?c=\"d\"&e=$HOME";
    const struct
    {
        std::string variable;
        std::string ran;
        Arguments arguments;
    } cases[] = {
        // Only the first of the listed commands counts.
        {"browser:other", "browser", {address}},
        {"  browser --new-window  ", "browser", {"--new-window", address}},
        // "%s", or "%1", stands for the address; other percent signs are the command's own.
        {"browser --url=%s --zoom=50%", "browser", {"--url=" + address, "--zoom=50%"}},
        {"browser %1 --x", "browser", {address, "--x"}},
        {"'" + spaced + "' \"a b\"", "my browser", {"a b", address}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.variable);
        std::filesystem::remove(desktop / (c.ran + ".args"));
        setenv("BROWSER", c.variable.c_str(), 1);
        const LaunchResult result = OpenWebAddress(wxString::FromUTF8(address));
        EXPECT_EQ(result.outcome, LaunchOutcome::Started) << result.error;
        EXPECT_EQ(desktop.ArgumentsOf(c.ran), c.arguments);
    }
}

TEST(DesktopLaunch, BrowserVariableTakesOverFromARegisteredBrowserThatCannotStart)
{
    if (!OwnDesktop::Enter())
        return;
    const OwnDesktop desktop;
    // It asks for a terminal, and none is on this desktop's search path.
    desktop.StandIn("console");
    desktop.Install("console.desktop", "console %u", "x-scheme-handler/https;", "Terminal=true\n");
    desktop.MakeDefault("console.desktop", {"x-scheme-handler/https"});
    setenv("PATH", (desktop / "bin").c_str(), 1);
    const LaunchResult alone = OpenWebAddress("https://example.org/");
    EXPECT_EQ(alone.outcome, LaunchOutcome::Failed);
    EXPECT_FALSE(alone.error.empty());

    setenv("BROWSER", desktop.StandIn("browser").c_str(), 1);
    EXPECT_TRUE(OpenWebAddress("https://example.org/").Started());
    EXPECT_EQ(desktop.ArgumentsOf("browser"), Arguments{"https://example.org/"});
    EXPECT_FALSE(desktop.Ran("console"));
}
