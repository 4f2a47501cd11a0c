// The link label: looks, clipboard, keyboard, accessibility and starting the browser.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/sizer.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/panel.h>
#include <wx/stopwatch.h>
#include <wx/testing.h>
#include <wx/utils.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "controls/link_colours.h"
#include "controls/link_label.h"
#include "support/expect_message.h"
#include "support/merge_wait.h"
#include "support/own_desktop.h"
#include "support/temp_dir.h"

namespace
{

// The label and the address differ, so a check can tell which of the two a tooltip, a clipboard
// text or an accessible name was taken from.
constexpr const char Label[] = "Our home page";
constexpr const char Address[] = "https://example.org/home";

const wxColour Blue(0, 0, 255);
const wxColour Violet(79, 47, 79);
const wxColour Red(255, 0, 0);

/// Fails the test on any modal dialog instead of showing it.
class RefuseDialogs : public wxModalDialogHook
{
public:
    // The hook is active from here until the object is destroyed, so the scope around a
    // RefuseDialogs decides which calls may not open a dialog.
    RefuseDialogs() { Register(); }

protected:
    // Any result other than wxID_NONE keeps the dialog from being shown and becomes the result of
    // ShowModal, so the test goes on with a failure noted instead of blocking on a dialog nobody
    // closes.
    int Enter(wxDialog* dialog) override
    {
        ADD_FAILURE() << "unexpected dialog: " << dialog->GetTitle().utf8_string();
        return wxID_CANCEL;
    }
};

// Hands the event straight to the label's handlers, without moving the real pointer. ProcessEvent
// returns after the handlers have run, so a caller can check the label on the next line.
void SendMouse(LinkLabel* label, wxEventType type)
{
    wxMouseEvent event(type);
    event.SetEventObject(label);
    event.SetPosition(wxPoint(1, 1));
    label->GetEventHandler()->ProcessEvent(event);
}

/// Registers a stand-in as the desktop's browser for web addresses.
void RegisterBrowser(const OwnDesktop& desktop)
{
    desktop.StandIn("browser");
    // The desktop replaces %u with the address to open. The extra --new-tab shows up in the
    // recorded arguments and so proves that the launch went through this entry's command line.
    desktop.Install("browser.desktop", "browser --new-tab %u", "x-scheme-handler/http;x-scheme-handler/https;");
    desktop.MakeDefault("browser.desktop", {"x-scheme-handler/http", "x-scheme-handler/https"});
}

class LinkLabelTest : public ::testing::Test
{
protected:
    // Owns every label made in the test: child windows are destroyed with their frame, so the raw
    // LinkLabel pointers must not be deleted and are valid only as long as the fixture lives.
    std::unique_ptr<wxFrame> frame{new wxFrame(nullptr, wxID_ANY, "links")};

    // Each call adds one more label to the same frame. An empty url makes the label use its text
    // as the address.
    LinkLabel* MakeLabel(const wxString& url = Address)
    {
        auto* label = new LinkLabel(frame.get(), wxID_ANY, Label, wxDefaultPosition, wxDefaultSize, 0, "link", url);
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
    // Each round builds a new label, so no colour or font from the first round can carry over into
    // the second.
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
        // The link sets its own cursor on entering, with or without the hover effect, and drops it
        // again on leaving, which is why IsOk must be false after the leave event.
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
    // Sends the command of the context menu's Copy entry directly, so no popup menu has to be
    // opened and closed.
    wxCommandEvent copy(wxEVT_MENU, LinkLabel::ID_COPY);
    copy.SetEventObject(label);
    label->GetEventHandler()->ProcessEvent(copy);

    // X11 and GTK keep a primary selection beside the clipboard; this makes the read below use the
    // one that Ctrl+V pastes from.
    wxTheClipboard->UsePrimarySelection(false);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    const bool got = wxTheClipboard->GetData(text);
    // Closed before the result is asserted, because a failing ASSERT returns at once and would
    // leave the clipboard open for the tests that follow.
    wxTheClipboard->Close();
    ASSERT_TRUE(got);
    EXPECT_EQ(text.GetText(), Address);
}

TEST_F(LinkLabelTest, FailedLaunchShowsBothBoxesInOrderAndStaysUnvisited)
{
    // A false result ends the test body before an OwnDesktop is made; everything below depends on
    // having one.
    if (!OwnDesktop::Enter())
        return;
    const OwnDesktop desktop;
    // A launcher that starts and then finds no browser must not count as success.
    const std::string launcher = desktop / "bin/xdg-open";
    WriteFileText(launcher, "#!/bin/sh\necho 'no method available for opening' >&2\nexit 3\n");
    // Without the execute bit the script could not start at all, and the test would cover a
    // different failure from the one it is about: a launcher that runs and then exits with 3.
    chmod(launcher.c_str(), 0755);
    LinkLabel* label = MakeLabel();

    // The expectations are matched in the order given, and one that is left over fails the test,
    // so both boxes must appear, this one first.
    wxTEST_DIALOG(SendMouse(label, wxEVT_LEFT_UP),
                  ExpectMessage("Unable to launch default browser.", wxID_OK, "Hyperlink Error"),
                  ExpectMessage("Error loading the web browser.\n"
                                "A default web browser may not be installed or properly setup.\n\n"
                                "Right 'click' on link and left click on \"Copy\".\n"
                                "Paste location into the address bar of your browser.",
                                wxID_OK, "Hyperlink Error"));
    EXPECT_FALSE(label->IsVisited());
    // The restyling gives the check its meaning: even a visited link stays blue until it is
    // restyled, so the colour right after the click would prove nothing.
    label->ApplyLinkStyle(true);
    EXPECT_EQ(label->GetForegroundColour(), Blue);
}

TEST_F(LinkLabelTest, SuccessfulLaunchOpensTheAddressAndMarksTheLinkVisited)
{
    if (!OwnDesktop::Enter())
        return;
    const OwnDesktop desktop;
    RegisterBrowser(desktop);
    LinkLabel* label = MakeLabel();
    {
        const RefuseDialogs noDialogs;
        SendMouse(label, wxEVT_LEFT_UP);
    }
    // Exactly two arguments are expected: the flag from the desktop entry and the whole address as
    // a single argument.
    EXPECT_EQ(desktop.ArgumentsOf("browser"), (std::vector<std::string>{"--new-tab", Address}));
    EXPECT_TRUE(label->IsVisited());
    // Not repainted by the click: the visited colour waits for the next restyling.
    EXPECT_EQ(label->GetForegroundColour(), Blue);
    label->ApplyLinkStyle(true);
    EXPECT_EQ(label->GetForegroundColour(), Violet);

    // With the hover effect on, leaving the link is such a restyling.
    LinkLabel* hovering = MakeLabel();
    hovering->SetHoverEffect(true);
    // Removes the record of the first launch; otherwise the check after the second click could
    // pass on the old arguments.
    std::filesystem::remove(desktop / "browser.args");
    {
        const RefuseDialogs noDialogs;
        SendMouse(hovering, wxEVT_ENTER_WINDOW);
        SendMouse(hovering, wxEVT_LEFT_UP);
    }
    EXPECT_FALSE(desktop.ArgumentsOf("browser").empty());
    // The link was clicked while hovered. Leaving must give the visited colour, neither the hover
    // colour nor the blue it had before the click.
    SendMouse(hovering, wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(hovering->GetForegroundColour(), Violet);
}

TEST_F(LinkLabelTest, BrowserVariableIsTheFallbackWhenTheDesktopRegistersNone)
{
    if (!OwnDesktop::Enter())
        return;
    const OwnDesktop desktop;
    wxSetEnv("BROWSER", desktop.StandIn("browser") + ":/usr/bin/other");
    LinkLabel* label = MakeLabel();
    {
        const RefuseDialogs noDialogs;
        SendMouse(label, wxEVT_LEFT_UP);
    }
    EXPECT_EQ(desktop.ArgumentsOf("browser"), std::vector<std::string>{Address});
    EXPECT_TRUE(label->IsVisited());
}

TEST_F(LinkLabelTest, KeyboardReachesAndOpensTheLinkAndSeesWhereTheFocusIs)
{
    if (!OwnDesktop::Enter())
        return;
    const OwnDesktop desktop;
    RegisterBrowser(desktop);
    // As in a dialog: a window that moves the focus with Tab among its children.
    auto* panel = new wxPanel(frame.get());
    auto* before = new wxButton(panel, wxID_ANY, "before");
    auto* label = new LinkLabel(panel, wxID_ANY, Label, wxDefaultPosition, wxDefaultSize, 0, "link", Address);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The button is added first and so lies above the link, which makes the link the next stop for
    // Tab.
    sizer->Add(before);
    sizer->Add(label);
    panel->SetSizerAndFit(sizer);
    frame->Show();
    EXPECT_TRUE(label->AcceptsFocusFromKeyboard());
    GtkWidget* const beforeWidget = GTK_WIDGET(before->GetHandle());
    GtkWidget* const labelWidget = GTK_WIDGET(label->GetHandle());
    before->SetFocus();
    // Tab follows the widgets' places on the screen, and a window that becomes active puts
    // the focus back where it last was: both must be over before Tab means anything.
    GtkWindow* const window = GTK_WINDOW(frame->GetHandle());
    // Declared outside the lambda so that the failure message can tell which of the three
    // conditions was still missing at the last poll.
    bool active = false, laidOut = false, focused = false;
    // The display is shared with other tests' windows, and one shown later takes the
    // keyboard from this one for good: bring it back to the front, as a click would.
    wxStopWatch sincePresented;
    ASSERT_TRUE(WaitUntil([&] {
        // Asks for the front at most about every 100 ms, as the stopwatch restarts with each
        // request; this gives the window manager time to act before the next one.
        if (!gtk_window_is_active(window) && sincePresented.Time() > 100)
        {
            gtk_window_present(window);
            sincePresented.Start();
        }
        GtkAllocation above, below;
        gtk_widget_get_allocation(beforeWidget, &above);
        gtk_widget_get_allocation(labelWidget, &below);
        active = gtk_window_is_active(window);
        // Guards against reading places from before the layout. With the button at y 0 and 34
        // high, the link counts as laid out from y 34 on; two widgets still at the same place do
        // not pass.
        laidOut = gtk_widget_get_mapped(labelWidget) && below.y >= above.y + above.height;
        focused = gtk_window_get_focus(window) == beforeWidget;
        return active && laidOut && focused;
    })) << "the window never became active with its two widgets laid out and the focus on the first: active "
        << active << ", laid out " << laidOut << ", focused " << focused;
    // What GTK does with Tab: move the focus to the next widget that can take it.
    gtk_widget_child_focus(GTK_WIDGET(window), GTK_DIR_TAB_FORWARD);
    GtkWidget* focus = gtk_window_get_focus(window);
    EXPECT_EQ(focus, labelWidget) << "Tab does not reach the link; the focus is on "
                                  << (focus ? G_OBJECT_TYPE_NAME(focus) : "nothing");

    // The focus ring needs room around the text.
    EXPECT_GE(label->GetBestSize().x, label->GetTextExtent(Label).x + 4);

    for (int key : {WXK_SPACE, WXK_RETURN, WXK_NUMPAD_ENTER})
    {
        // Each key must cause a launch of its own, so the previous round's record goes first.
        std::filesystem::remove(desktop / "browser.args");
        wxKeyEvent press(wxEVT_KEY_DOWN);
        press.m_keyCode = key;
        press.SetEventObject(label);
        {
            const RefuseDialogs noDialogs;
            // The key event goes directly to the label, so this part does not depend on which
            // window holds the keyboard at the moment.
            label->GetEventHandler()->ProcessEvent(press);
        }
        EXPECT_EQ(desktop.ArgumentsOf("browser"), (std::vector<std::string>{"--new-tab", Address})) << key;
    }
    EXPECT_TRUE(label->IsVisited());
}

TEST_F(LinkLabelTest, AccessibilityLayerSeesALinkNamedByItsText)
{
    LinkLabel* label = MakeLabel();
    // The accessible object belongs to the widget, so it is not released here. The same pointer is
    // read again after SetLabel, which shows that the name follows the text instead of being fixed
    // at creation.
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
    // On this grey the named colours fall short: Blue has a contrast of about 1.4 and Red about
    // 3.1, so both the resting and the hover colour have to be lightened.
    const wxColour dark(0x35, 0x35, 0x35);
    label->SetBackgroundColour(dark);
    label->SetStateColours(Blue, Violet, Red);
    label->SetHoverEffect(true);
    label->ApplyLinkStyle(true);
    EXPECT_GE(ContrastRatio(label->GetForegroundColour(), dark), ReadableContrast);
    SendMouse(label, wxEVT_ENTER_WINDOW);
    EXPECT_GE(ContrastRatio(label->GetForegroundColour(), dark), ReadableContrast);
    // The hover colour must be an adjusted shade, not the Red that was passed in.
    EXPECT_NE(label->GetForegroundColour(), Red);
    // Ends the hover state first, so that the last check below reads the resting colour.
    SendMouse(label, wxEVT_LEAVE_WINDOW);

    // Light backgrounds keep the named colours.
    label->SetBackgroundColour(*wxWHITE);
    label->ApplyLinkStyle(true);
    EXPECT_EQ(label->GetForegroundColour(), Blue);
}
