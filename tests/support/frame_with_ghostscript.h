// A main window set up to merge with the real Ghostscript, left open after a merge.
#pragma once
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/weakref.h>

#include "document/argument_template.h"
#include "frame/main_frame.h"
#include "support/fixtures.h"
#include "support/no_other_dialogs.h"
#include "support/temp_dir.h"

// Gives each test a main window whose preferences hold the installed Ghostscript and the default
// arguments; set-up fails when there is none. The weak reference empties once the window is
// deleted, so a test may close it itself and TearDown will not destroy it twice.
class FrameWithGhostscriptTest : public ::testing::Test
{
protected:
    TempDir dir{true};
    NoOtherDialogs guard;
    PDFQuormerFrame* frame = nullptr;
    wxWeakRef<wxFrame> alive;

    void SetUp() override
    {
        ASSERT_FALSE(GhostscriptPath().empty()) << "Ghostscript is not installed";
        frame = new PDFQuormerFrame("ZAD Uzodave", wxPoint(50, 50), wxSize(-1, -1));
        frame->GetPreferences().ghostscriptPath = wxString::FromUTF8(GhostscriptPath());
        frame->GetPreferences().ghostscriptArgs = DefaultGhostscriptArgs;
        frame->GetPreferences().leaveOpen = true;
        alive = frame;
    }

    void TearDown() override
    {
        if (alive && !wxTheApp->IsScheduledForDestruction(frame))
            frame->Destroy();
        // Destroy only queues a top-level window; idle processing is what deletes it.
        for (int i = 0; i < 5; ++i)
            wxTheApp->ProcessIdle();
    }
};
