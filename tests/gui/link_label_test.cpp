#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/sizer.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/panel.h>
#include <wx/testing.h>
#include <wx/utils.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "core/desktop_apps.h"
#include "controls/link_colours.h"
#include "controls/link_label.h"
#include "support/expect_message.h"
#include "support/temp_dir.h"

namespace
{

constexpr const char Label[] = "Our home page";
constexpr const char Address[] = "https://example.org/home";

const wxColour Blue(0, 0, 255);
const wxColour Violet(79, 47, 79);
const wxColour Red(255, 0, 0);

/// Sets environment variables for the life of the object.
class EnvOverride
{
public:
    explicit EnvOverride(const std::map<wxString, wxString>& values)
    {
        for (const auto& [name, value] : values)
        {
            wxString old;
            m_saved.emplace(name, wxGetEnv(name, &old) ? std::optional<wxString>(old) : std::nullopt);
            wxSetEnv(name, value);
        }
    }
    ~EnvOverride()
    {
        for (const auto& [name, value] : m_saved)
            value ? wxSetEnv(name, *value) : wxUnsetEnv(name);
    }

private:
    std::map<wxString, std::optional<wxString>> m_saved;
};

/// Fails the test on any modal dialog instead of showing it.
class RefuseDialogs : public wxModalDialogHook
{
public:
    RefuseDialogs() { Register(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        ADD_FAILURE() << "unexpected dialog: " << dialog->GetTitle().utf8_string();
        return wxID_CANCEL;
    }
};

void SendMouse(LinkLabel* label, wxEventType type)
{
    wxMouseEvent event(type);
    event.SetEventObject(label);
    event.SetPosition(wxPoint(1, 1));
    label->GetEventHandler()->ProcessEvent(event);
}

/// A desktop with no browser at all: an empty search path and empty XDG folders.
std::map<wxString, wxString> DesktopWithout(const TempDir& tree)
{
    for (const char* folder : {"bin", "config", "config-dirs", "data", "data-dirs"})
        std::filesystem::create_directories(tree / folder);
    return {{"PATH", tree / "bin"},
            {"HOME", tree.Path()},
            {"XDG_CONFIG_HOME", tree / "config"},
            {"XDG_CONFIG_DIRS", tree / "config-dirs"},
            {"XDG_DATA_HOME", tree / "data"},
            {"XDG_DATA_DIRS", tree / "data-dirs"},
            {"BROWSER", ""}};
}

/// Registers a script as the desktop's handler of http links; it writes the
/// arguments it was started with to "opened", one a line.
void RegisterFakeBrowser(const TempDir& tree)
{
    const std::string script = tree / "fake browser";
    WriteFileText(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + tree / "opened.part" + "'\n/bin/mv '" +
                              tree / "opened.part" + "' '" + tree / "opened" + "'\n");
    chmod(script.c_str(), 0755);
    std::filesystem::create_directories(tree / "data/applications");
    WriteFileText(tree / "data/applications/fake-browser.desktop",
                  "[Desktop Entry]\nType=Application\nName=Fake Browser\nMimeType=x-scheme-handler/http;\n"
                  "Exec=\"" + script + "\" --new-tab %u\n");
    WriteFileText(tree / "config/mimeapps.list",
                  "[Default Applications]\nx-scheme-handler/http=fake-browser.desktop\n");
}

/// The browser's recorded arguments, once it has written them.
std::string WaitForOpened(const TempDir& tree)
{
    for (int i = 0; i < 100 && !FileExists(tree / "opened"); ++i)
        wxMilliSleep(100);
    return ReadFileText(tree / "opened");
}

class LinkLabelTest : public ::testing::Test
{
protected:
    std::unique_ptr<wxFrame> frame{new wxFrame(nullptr, wxID_ANY, "links")};

    LinkLabel* MakeLabel(const wxString& url = Address)
    {
        auto* label = new LinkLabel(frame.get(), wxID_ANY, Label, wxDefaultPosition, wxDefaultSize, 0,
                                    "link", url);
        frame->Show();
        return label;
    }
};

} // namespace

TEST_F(LinkLabelTest, StartsAsAnUnderlinedBlueLinkWithItsAddressAsTooltip)
{
    const LinkLabel* label = MakeLabel();
    EXPECT_EQ(label->GetAddress(), Address);
    EXPECT_EQ(label->GetLabel(), Label);
    EXPECT_EQ(label->GetToolTipText(), Address);
    EXPECT_EQ(label->GetForegroundColour(), Blue);
    EXPECT_TRUE(label->GetFont().GetUnderlined());
    EXPECT_NE(label->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_FALSE(label->IsVisited());

    // Without a url the label text is the address.
    const LinkLabel* bare = MakeLabel(wxString());
    EXPECT_EQ(bare->GetAddress(), Label);
    EXPECT_EQ(bare->GetToolTipText(), Label);
}

TEST_F(LinkLabelTest, HoverColourShowsOnlyWithTheHoverEffect)
{
    for (const bool hover : {true, false})
    {
        SCOPED_TRACE(hover ? "hover effect on" : "hover effect off");
        LinkLabel* label = MakeLabel();
        label->SetStateColours(Blue, Violet, Red);
        label->SetHoverEffect(hover);
        label->SetBoldText(true);
        label->ApplyLinkStyle(true);
        EXPECT_EQ(label->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);

        SendMouse(label, wxEVT_ENTER_WINDOW);
        EXPECT_TRUE(label->GetCursor().IsOk());
        EXPECT_EQ(label->GetForegroundColour(), hover ? Red : Blue);
        EXPECT_TRUE(label->GetFont().GetUnderlined());
        EXPECT_EQ(label->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);

        // Moving inside changes nothing.
        SendMouse(label, wxEVT_MOTION);
        EXPECT_EQ(label->GetForegroundColour(), hover ? Red : Blue);

        SendMouse(label, wxEVT_LEAVE_WINDOW);
        EXPECT_FALSE(label->GetCursor().IsOk());
        EXPECT_EQ(label->GetForegroundColour(), Blue);
        EXPECT_TRUE(label->GetFont().GetUnderlined());
    }
}

TEST_F(LinkLabelTest, CopyPutsTheAddressOnTheClipboard)
{
    LinkLabel* label = MakeLabel();
    wxCommandEvent copy(wxEVT_MENU, LinkLabel::ID_COPY);
    copy.SetEventObject(label);
    label->GetEventHandler()->ProcessEvent(copy);

    wxTheClipboard->UsePrimarySelection(false);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    const bool got = wxTheClipboard->GetData(text);
    wxTheClipboard->Close();
    ASSERT_TRUE(got);
    EXPECT_EQ(text.GetText(), Address);
}

TEST_F(LinkLabelTest, FailedLaunchShowsBothBoxesInOrderAndStaysUnvisited)
{
    TempDir tree;
    const EnvOverride env(DesktopWithout(tree));
    // A launcher that starts and then finds no browser must not count as success.
    const std::string launcher = tree / "bin/xdg-open";
    WriteFileText(launcher, "#!/bin/sh\necho 'no method available for opening' >&2\nexit 3\n");
    chmod(launcher.c_str(), 0755);
    LinkLabel* label = MakeLabel();

    wxTEST_DIALOG(SendMouse(label, wxEVT_LEFT_UP),
                  ExpectMessage("Unable to launch default browser.", wxID_OK, "Hyperlink Error"),
                  ExpectMessage("Error loading the web browser.\n"
                                "A default web browser may not be installed or properly setup.\n\n"
                                "Right 'click' on link and left click on \"Copy\".\n"
                                "Paste location into the address bar of your browser.",
                                wxID_OK, "Hyperlink Error"));
    EXPECT_FALSE(label->IsVisited());
    label->ApplyLinkStyle(true);
    EXPECT_EQ(label->GetForegroundColour(), Blue);
}

TEST_F(LinkLabelTest, SuccessfulLaunchOpensTheAddressAndMarksTheLinkVisited)
{
    TempDir tree;
    const EnvOverride env(DesktopWithout(tree));
    RegisterFakeBrowser(tree);
    LinkLabel* label = MakeLabel();
    {
        const RefuseDialogs noDialogs;
        SendMouse(label, wxEVT_LEFT_UP);
    }
    EXPECT_EQ(WaitForOpened(tree), std::string("--new-tab\n") + Address + "\n");
    EXPECT_TRUE(label->IsVisited());
    // Not repainted by the click: the visited colour waits for the next restyling.
    EXPECT_EQ(label->GetForegroundColour(), Blue);
    label->ApplyLinkStyle(true);
    EXPECT_EQ(label->GetForegroundColour(), Violet);

    // With the hover effect on, leaving the link is such a restyling.
    LinkLabel* hovering = MakeLabel();
    hovering->SetHoverEffect(true);
    std::filesystem::remove(tree / "opened");
    {
        const RefuseDialogs noDialogs;
        SendMouse(hovering, wxEVT_ENTER_WINDOW);
        SendMouse(hovering, wxEVT_LEFT_UP);
    }
    EXPECT_FALSE(WaitForOpened(tree).empty());
    SendMouse(hovering, wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(hovering->GetForegroundColour(), Violet);
}

TEST_F(LinkLabelTest, FallbackStartsTheDesktopsRegisteredBrowserWithoutAShell)
{
    TempDir tree(true);
    const EnvOverride env(DesktopWithout(tree));
    EXPECT_FALSE(LaunchRegisteredBrowser(Address));

    RegisterFakeBrowser(tree);
    // A shell would expand these; the browser must get them as written.
    const wxString address = "https://example.org/$(touch pwned)?q=`x`&r=1";
    ASSERT_TRUE(LaunchRegisteredBrowser(address));
    EXPECT_EQ(WaitForOpened(tree), "--new-tab\n" + address.utf8_string() + "\n");
    EXPECT_FALSE(FileExists(tree / "pwned"));
}

TEST_F(LinkLabelTest, BrowserVariableIsTheFallbackWhenTheDesktopRegistersNone)
{
    TempDir tree;
    const EnvOverride env(DesktopWithout(tree));
    const std::string script = tree / "bin/browser";
    WriteFileText(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + tree / "opened.part" + "'\n/bin/mv '" +
                              tree / "opened.part" + "' '" + tree / "opened" + "'\n");
    chmod(script.c_str(), 0755);
    wxSetEnv("BROWSER", script + ":/usr/bin/other");
    LinkLabel* label = MakeLabel();
    {
        const RefuseDialogs noDialogs;
        SendMouse(label, wxEVT_LEFT_UP);
    }
    EXPECT_EQ(WaitForOpened(tree), std::string(Address) + "\n");
    EXPECT_TRUE(label->IsVisited());
}

TEST_F(LinkLabelTest, KeyboardReachesAndOpensTheLinkAndSeesWhereTheFocusIs)
{
    TempDir tree;
    const EnvOverride env(DesktopWithout(tree));
    RegisterFakeBrowser(tree);
    // As in a dialog: a window that moves the focus with Tab among its children.
    auto* panel = new wxPanel(frame.get());
    auto* before = new wxButton(panel, wxID_ANY, "before");
    auto* label = new LinkLabel(panel, wxID_ANY, Label, wxDefaultPosition, wxDefaultSize, 0, "link", Address);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(before);
    sizer->Add(label);
    panel->SetSizerAndFit(sizer);
    frame->Show();
    EXPECT_TRUE(label->AcceptsFocusFromKeyboard());
    before->SetFocus();
    for (int i = 0; i < 10; ++i)
        wxTheApp->Yield(true);
    // What GTK does with Tab: move the focus to the next widget that can take it.
    gtk_widget_child_focus(GTK_WIDGET(frame->GetHandle()), GTK_DIR_TAB_FORWARD);
    for (int i = 0; i < 10; ++i)
        wxTheApp->Yield(true);
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(frame->GetHandle()));
    EXPECT_EQ(focus, GTK_WIDGET(label->GetHandle()))
        << "Tab does not reach the link; the focus is on " << (focus ? G_OBJECT_TYPE_NAME(focus) : "nothing");

    // The focus ring needs room around the text.
    EXPECT_GE(label->GetBestSize().x, label->GetTextExtent(Label).x + 4);

    for (int key : {WXK_SPACE, WXK_RETURN, WXK_NUMPAD_ENTER})
    {
        std::filesystem::remove(tree / "opened");
        wxKeyEvent press(wxEVT_KEY_DOWN);
        press.m_keyCode = key;
        press.SetEventObject(label);
        {
            const RefuseDialogs noDialogs;
            label->GetEventHandler()->ProcessEvent(press);
        }
        EXPECT_EQ(WaitForOpened(tree), std::string("--new-tab\n") + Address + "\n") << key;
    }
    EXPECT_TRUE(label->IsVisited());
}

TEST_F(LinkLabelTest, AccessibilityLayerSeesALinkNamedByItsText)
{
    LinkLabel* label = MakeLabel();
    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(label->GetHandle()));
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(atk_object_get_role(accessible), ATK_ROLE_LINK);
    EXPECT_STREQ(atk_object_get_name(accessible), Label);
    EXPECT_STREQ(atk_object_get_description(accessible), Address);
    label->SetLabel("Elsewhere");
    EXPECT_STREQ(atk_object_get_name(accessible), "Elsewhere");
}

TEST_F(LinkLabelTest, DarkBackgroundGetsReadableColoursInEveryState)
{
    LinkLabel* label = MakeLabel();
    const wxColour dark(0x35, 0x35, 0x35);
    label->SetBackgroundColour(dark);
    label->SetStateColours(Blue, Violet, Red);
    label->SetHoverEffect(true);
    label->ApplyLinkStyle(true);
    EXPECT_GE(ContrastRatio(label->GetForegroundColour(), dark), ReadableContrast);
    SendMouse(label, wxEVT_ENTER_WINDOW);
    EXPECT_GE(ContrastRatio(label->GetForegroundColour(), dark), ReadableContrast);
    EXPECT_NE(label->GetForegroundColour(), Red);
    SendMouse(label, wxEVT_LEAVE_WINDOW);

    // Light backgrounds keep the named colours.
    label->SetBackgroundColour(*wxWHITE);
    label->ApplyLinkStyle(true);
    EXPECT_EQ(label->GetForegroundColour(), Blue);
}
