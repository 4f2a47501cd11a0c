// A hand-edited settings file through the whole start-up and exit: the application's
// own start-up, the main window, and the geometry written when it closes.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/textctrl.h>

#include "app/app.h"
#include "document/argument_template.h"
#include "frame/main_frame.h"
#include "support/temp_dir.h"

TEST(SettingsFile, MalformedLinesChangeNothingFromStartToExit)
{
    // Any library assertion fails this test (see gui_main.cpp).
    TempDir dir(true);
    const std::string junk = "=oops\nno equals sign\n[broken\n\xff\xfe\n=\n";
    WriteFileText(dir / "PDFQuormer.ini", junk
                                              + "[MainFrame]\n=oops\nx=120\ny=90\nLangID=1\n"
                                                "[Ghostscript]\nGSArgs=\n=oops\n"
                                                "[Destination]\nFolder=/tmp/out\n=oops\n");
    ASSERT_TRUE(wxGetApp().OnInit());
    auto* frame = dynamic_cast<PDFQuormerFrame*>(wxTheApp->GetTopWindow());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetPosition(), wxPoint(120, 90));
    EXPECT_EQ(frame->GetPreferences().ghostscriptArgs, DefaultGhostscriptArgs);
    EXPECT_EQ(frame->GetDestinationFolderField()->GetValue(), "/tmp/out");
    frame->Move(30, 40);
    EXPECT_TRUE(frame->Close(false));
    for (int i = 0; i < 5; ++i)
        wxTheApp->ProcessIdle();

    // The geometry was stored and every line the program does not understand kept.
    const std::string file = ReadFileText(dir / "PDFQuormer.ini");
    EXPECT_EQ(file.rfind(junk, 0), 0u) << file;
    EXPECT_NE(file.find("[MainFrame]\n=oops\nx=30\ny=40\nLangID=1\nw="), std::string::npos) << file;
    EXPECT_NE(file.find("[Ghostscript]\nGSArgs=\n=oops\n"), std::string::npos) << file;
}
