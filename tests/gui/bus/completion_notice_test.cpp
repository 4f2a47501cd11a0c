// The end of a merge as the desktop is told it: a notification naming the document, with
// buttons while the window stays open, and the status bar's description.
#include <gtest/gtest.h>

#include <glib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/desktop_services.h"
#include "support/fixtures.h"
#include "support/program_on_bus.h"

using CompletionNotice = ProgramOnBus;

TEST_F(CompletionNotice, NamesTheDocumentItsPagesAndFolderAndItsButtonsAreAnswered)
{
    struct Case
    {
        const char* what;
        bool leaveOpen;
        std::vector<std::string> capabilities;
        const char* file;
        /// What the body says after the document's name; the folder follows.
        const char* pages;
        /// The name as the body writes it: escaped where the service reads markup.
        const char* nameInBody;
        std::vector<std::string> actions;
    };
    const Case cases[] = {
        {"left open, buttons and markup",
         true,
         {"actions", "body-markup"},
         "Q&A.pdf",
         " (3 pages) in ",
         "Q&amp;A.pdf",
         {"open", "Open", "folder", "Show in Folder"}},
        {"closing, plain text", false, {}, "merged.pdf", " (3 pages) in ", "merged.pdf", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        program.reset();
        DesktopServices services(c.capabilities);
        ASSERT_TRUE(services.Running());
        const std::string out = dir / "out", first = dir / "first.pdf", second = dir / "second.pdf";
        std::filesystem::create_directories(out);
        ASSERT_TRUE(WritePdf(first, {"1"}));
        ASSERT_TRUE(WritePdf(second, {"2", "3"}));
        Start("[Ghostscript]\nGSPath=" + GhostscriptPath() + "\n[Options]\nLeaveOpen=" + (c.leaveOpen ? "1" : "0")
                  + "\n[Destination]\nFolder=" + out + "\nFile=" + c.file + "\n",
              {first, second});
        ASSERT_TRUE(PressWithKeyboard(Control(ATSPI_ROLE_PUSH_BUTTON, "Quorm"))) << Describe(mainWindow);

        ASSERT_TRUE(WaitOnBus([&] { return !services.Notices().empty(); }, std::chrono::seconds(60)))
            << "no notice; " << program->Output();
        const DesktopServices::Notice notice = services.Notices().front();
        EXPECT_EQ(notice.application, "ZAD Uzodave");
        EXPECT_EQ(notice.summary, "Quorming completed");
        EXPECT_EQ(notice.body, c.nameInBody + std::string(c.pages) + out);
        EXPECT_EQ(notice.actions, c.actions);
        EXPECT_EQ(PdfPageCount(out + "/" + c.file), 3);

        if (!c.leaveOpen)
        {
            EXPECT_TRUE(program->EndsWithin(std::chrono::seconds(30))) << program->Output();
            continue;
        }
        // The window stays: the status bar names the document too.
        const BusObject status = mainWindow.Find(WithRole(ATSPI_ROLE_STATUS_BAR));
        EXPECT_TRUE(WaitOnBus([&] {
            return status.Description().find(c.file + std::string(c.pages) + out) != std::string::npos;
        })) << status.Description();
        // Show in Folder asks the file manager to show the document.
        services.PressAction(notice.id, "folder");
        ASSERT_TRUE(WaitOnBus([&] { return !services.ShownItems().empty(); })) << program->Output();
        gchar* uri = g_filename_to_uri((out + "/" + c.file).c_str(), nullptr, nullptr);
        EXPECT_EQ(services.ShownItems(), std::vector<std::string>{uri});
        g_free(uri);
    }
}
