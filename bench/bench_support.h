// Helpers the benchmark drivers share: timing, medians, the application object and Ghostscript alone.
#pragma once

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

#include "app/app.h"
#include "ghostscript_alone.h"
#include "timing.h"

/// Creates the program's application object and starts the toolkit; false, with the
/// reason on standard error, when there is no display.
inline bool StartApplication(int& argc, char** argv)
{
    wxApp::SetInstance(new PDFQuormerApp);
    if (wxEntryStart(argc, argv))
        return true;
    fprintf(stderr, "cannot initialise the GUI (no display?)\n");
    return false;
}
