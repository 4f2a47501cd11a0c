// At its minimum size the main window shows every text and button whole, in every
// language the build ships, and its status bar tells assistive technology what it says.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/statusbr.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/app.h"
#include "document/security.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "frame/status_bar.h"
#include "support/merge_wait.h"
#include "support/temp_dir.h"

namespace
{

/// Starts the program in `dir` with the built catalogs, the stored language and the stored
/// geometry (none when empty).
PDFQuormerFrame* StartIn(const TempDir& dir, const std::string& langId, const std::string& geometry = "")
{
    const std::filesystem::path built = std::string(PDFQ_BINARY_DIR) + "/languages";
    if (std::filesystem::is_directory(built))
        std::filesystem::copy(built, dir / "languages", std::filesystem::copy_options::recursive);
    WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nLangID=" + langId + "\n" + geometry);
    if (!wxGetApp().OnInit())
        return nullptr;
    return dynamic_cast<PDFQuormerFrame*>(wxTheApp->GetTopWindow());
}

constexpr int TextMargins = 8;

/// True once both status texts fit their fields with room for the margins the bar draws them at.
bool StatusTextsWhole(wxStatusBar* bar)
{
    for (int field = 0; field < bar->GetFieldsCount(); ++field)
    {
        wxRect rect;
        if (!bar->GetFieldRect(field, rect)
            || rect.width < bar->GetTextExtent(bar->GetStatusText(field)).x + TextMargins)
            return false;
    }
    return true;
}

/// Waits until the status bar has taken its new texts' sizes, then checks every field.
void ExpectStatusTextsWhole(wxStatusBar* bar)
{
    WaitUntil([bar] { return StatusTextsWhole(bar); });
    for (int field = 0; field < bar->GetFieldsCount(); ++field)
    {
        wxRect rect;
        ASSERT_TRUE(bar->GetFieldRect(field, rect));
        const wxString text = bar->GetStatusText(field);
        EXPECT_GE(rect.width, bar->GetTextExtent(text).x + TextMargins)
            << "status field " << field << " clips \"" << text.utf8_string() << "\"";
    }
}

constexpr int PanelButtons[] = {ID_ADD_FILES,      ID_REMOVE,        ID_MOVE_UP, ID_MOVE_DOWN,
                                ID_DEST_DIRECTORY, ID_DEST_FILENAME, ID_QUORM,   ID_PREFERENCES};

/// True once every button of the panel has at least its minimum size and lies inside it.
bool ButtonsWhole(PDFQuormerFrame* frame)
{
    for (int id : PanelButtons)
    {
        auto* button = dynamic_cast<wxButton*>(frame->FindWindow(id));
        if (!button)
            return false;
        const wxRect rect = button->GetRect();
        const wxSize panel = button->GetParent()->GetClientSize();
        if (rect.height < button->GetMinSize().y || rect.width < button->GetMinSize().x || rect.x < 0 || rect.y < 0
            || rect.GetRight() > panel.x - 1 || rect.GetBottom() > panel.y - 1)
            return false;
    }
    return true;
}

/// Waits until GTK has laid the panel out, then checks every button.
void ExpectButtonsWhole(PDFQuormerFrame* frame)
{
    WaitUntil([frame] { return ButtonsWhole(frame); });
    for (int id : PanelButtons)
    {
        auto* button = dynamic_cast<wxButton*>(frame->FindWindow(id));
        ASSERT_NE(button, nullptr) << id;
        const wxRect rect = button->GetRect();
        const wxSize panel = button->GetParent()->GetClientSize();
        SCOPED_TRACE(button->GetLabel().utf8_string());
        EXPECT_GE(rect.height, button->GetMinSize().y);
        EXPECT_GE(rect.width, button->GetMinSize().x);
        EXPECT_GE(rect.x, 0);
        EXPECT_GE(rect.y, 0);
        EXPECT_LE(rect.GetRight(), panel.x - 1);
        EXPECT_LE(rect.GetBottom(), panel.y - 1);
    }
}

std::string AccessibleName(wxWindow* window)
{
    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(window->GetHandle()));
    const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
    return name ? name : "";
}

std::string AccessibleDescription(wxWindow* window)
{
    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(window->GetHandle()));
    const char* description = accessible ? atk_object_get_description(accessible) : nullptr;
    return description ? description : "";
}

} // namespace

class MinimumSizeTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(MinimumSizeTest, ShowsEveryTextAndButtonWhole)
{
    TempDir dir(true);
    // A stored size below the minimum starts the window at its minimum.
    PDFQuormerFrame* frame = StartIn(dir, GetParam(), "x=0\ny=0\nw=1\nh=1\n");
    ASSERT_NE(frame, nullptr);
    WaitUntil([frame] { return frame->GetSize() == frame->GetMinSize(); });
    ASSERT_EQ(frame->GetSize(), frame->GetMinSize());

    ExpectButtonsWhole(frame);
    ExpectStatusTextsWhole(frame->GetStatusBar());
    for (SecurityLevel level : {SecurityLevel::Bits128, SecurityLevel::Bits40})
    {
        frame->GetSecurity().level = level;
        frame->ShowSecurityStatus();
        ExpectStatusTextsWhole(frame->GetStatusBar());
    }
    // A longer progress text widens the window rather than being cut.
    frame->SetStatusText(frame->GetStatusBar()->GetStatusText(0) + " " + frame->GetStatusBar()->GetStatusText(0), 0);
    ExpectStatusTextsWhole(frame->GetStatusBar());
    delete frame;
}

INSTANTIATE_TEST_SUITE_P(Languages, MinimumSizeTest, ::testing::Values("1", "87", "53", "108", "175"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string("LangID") + info.param;
                         });

TEST(StatusBarAccessibility, BothFieldsReachTheAccessibilityObject)
{
    TempDir dir(true);
    PDFQuormerFrame frame("ZAD Uzodave", wxPoint(50, 50), wxSize(-1, -1));
    wxStatusBar* bar = frame.GetStatusBar();
    ASSERT_NE(dynamic_cast<PDFQuormerStatusBar*>(bar), nullptr);
    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(bar->GetHandle()));
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(atk_object_get_role(accessible), ATK_ROLE_STATUSBAR);
    EXPECT_EQ(AccessibleName(bar), "Welcome to ZAD Uzodave");
    EXPECT_EQ(AccessibleDescription(bar), "Security: none");

    // A screen reader hears of every change without having to look again.
    int notifications = 0;
    const gulong handler = g_signal_connect_swapped(accessible, "visible-data-changed",
                                                    G_CALLBACK(+[](int* count) { ++*count; }), &notifications);
    frame.GetSecurity().level = SecurityLevel::Bits128;
    frame.ShowSecurityStatus();
    EXPECT_EQ(AccessibleDescription(bar), "Security: 128 bit");
    frame.SetStatusText("Quorming completed", 0);
    EXPECT_EQ(AccessibleName(bar), "Quorming completed");
    frame.SetStatusText("Quorming failed", 0);
    EXPECT_EQ(AccessibleName(bar), "Quorming failed");
    EXPECT_EQ(notifications, 3);
    g_signal_handler_disconnect(accessible, handler);
}

TEST(MinimumSize, MoveDownKeepsItsHeightWhenTheWindowManagerAllowsLess)
{
    TempDir dir(true);
    // A stored size below the minimum opens the window at its minimum.
    PDFQuormerFrame* frame = StartIn(dir, "1", "w=1\nh=1\n");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitUntil([frame] { return frame->IsShownOnScreen() && frame->GetSize().y == frame->GetMinSize().y; }))
        << "the window never settled at its minimum height";
    // What a window manager does with a minimum converted from guessed decoration sizes.
    const wxSize lower(frame->GetMinSize().x, frame->GetMinSize().y - 40);
    frame->SetMinSize(lower);
    frame->SetSize(lower);
    WaitUntil([frame, lower] { return frame->GetMinSize().y > lower.y && frame->GetSize().y > lower.y; });
    ExpectButtonsWhole(frame);
    EXPECT_GT(frame->GetMinSize().y, lower.y);
    delete frame;
}
