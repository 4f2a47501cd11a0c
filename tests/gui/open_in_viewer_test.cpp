// The merged document opened in the desktop's viewer, and the boxes when it cannot be.
#include <gtest/gtest.h>

#include <wx/testing.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frame/main_frame.h"
#include "support/expect_message.h"
#include "support/no_other_dialogs.h"
#include "support/own_desktop.h"
#include "support/temp_dir.h"

namespace
{

using Arguments = std::vector<std::string>;

std::unique_ptr<PDFQuormerFrame> MakeFrame()
{
    return std::make_unique<PDFQuormerFrame>("ZAD Uzodave", wxPoint(50, 50), wxSize(-1, -1));
}

} // namespace

TEST(OpenInViewer, StartsTheUsersChoiceWithThePathAsOneArgument)
{
    // The body ends here when Enter returns false, so the desktop below is built only after it has
    // succeeded.
    if (!OwnDesktop::Enter())
        return;
    const OwnDesktop desktop;
    const TempDir dir(true);
    const NoOtherDialogs noOtherDialogs;
    desktop.StandIn("chosen");
    // A second program is registered for the same type, so the test shows that the user's default
    // decides and not mere registration.
    desktop.StandIn("other");
    desktop.Install("chosen.desktop", "chosen --view %f", "application/pdf;");
    desktop.Install("other.desktop", "other %U", "application/pdf;");
    desktop.MakeDefault("chosen.desktop", {"application/pdf"});
    // Spaces, both kinds of quotes and $HOME would be split, stripped or expanded if the command
    // went through a shell unquoted.
    const std::string path = dir / "my \"merged\" $HOME 'x'.pdf";
    WriteFileText(path, "%PDF-1.4\n");

    auto frame = MakeFrame();
    EXPECT_TRUE(frame->OpenInViewer(wxString::FromUTF8(path)));
    // The path takes the place of %f as one unaltered argument, and --view stays an argument of
    // its own.
    EXPECT_EQ(desktop.ArgumentsOf("chosen"), (Arguments{"--view", path}));
    EXPECT_FALSE(desktop.Ran("other"));
}

TEST(OpenInViewer, ReportsWhenNothingCanOpenTheFile)
{
    if (!OwnDesktop::Enter())
        return;
    const OwnDesktop desktop;
    const TempDir dir(true);
    const NoOtherDialogs noOtherDialogs;
    // An entry whose program is gone counts as none.
    desktop.Install("gone.desktop", "gone %f", "application/pdf;");
    // No program called gone is set up, though its entry is both installed and the default.
    desktop.MakeDefault("gone.desktop", {"application/pdf"});

    auto frame = MakeFrame();
    wxTEST_DIALOG(EXPECT_FALSE(frame->OpenInViewer(dir / "merged.pdf")),
                  ExpectMessage("Unable to retrieve command information\nNo application is set to open PDF files.",
                                wxID_OK, "ZAD Uzodave"));
    // An extension of no known type gets its own message, which names it without the dot.
    wxTEST_DIALOG(EXPECT_FALSE(frame->OpenInViewer(dir / "merged.zqxw")),
                  ExpectMessage("Impossible to determine the file type for extension zqxw", wxID_OK, "ZAD Uzodave"));
}

TEST(OpenInViewer, ReportsAViewerThatCannotStart)
{
    if (!OwnDesktop::Enter())
        return;
    const OwnDesktop desktop;
    const TempDir dir(true);
    const NoOtherDialogs noOtherDialogs;
    // It asks for a terminal, and none is on the search path.
    desktop.StandIn("console");
    desktop.Install("console.desktop", "console %f", "application/pdf;", "Terminal=true\n");
    desktop.MakeDefault("console.desktop", {"application/pdf"});
    // This must come before the viewer is started; the final 1 replaces a PATH that is already
    // set.
    setenv("PATH", (desktop / "bin").c_str(), 1);

    auto frame = MakeFrame();
    wxTEST_DIALOG(EXPECT_FALSE(frame->OpenInViewer(dir / "merged.pdf")),
                  ExpectMessage("Unable to retrieve command information", wxID_OK, "ZAD Uzodave"));
    EXPECT_FALSE(desktop.Ran("console"));
}
