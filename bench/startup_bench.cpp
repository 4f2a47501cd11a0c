// Times the program's start-up against the settings file in the working directory:
// the application's own OnInit (settings read, language, main window built and shown)
// until the window is on the screen; then one Preferences save (six keys, one write)
// and the close of the window (geometry written).
//
// startup_bench <folder holding PDFQuormer.ini> <repetitions>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app.h"
#include "core/settings.h"

#include "bench/bench_support.h"

namespace
{
/// What the Preferences dialog's Save does: six keys written, nothing read first.
bool SavePreferences()
{
    Settings settings(SettingsKeys::GhostscriptGroup);
    settings.WriteText(SettingsKeys::GSPath, "/usr/bin/gs");
    settings.WriteText(SettingsKeys::GSArgs, "-q -sDEVICE#pdfwrite -sOutputFile#\"%OUTFILE%\" %INFILES%");
    settings.SetGroup(SettingsKeys::OptionsGroup);
    settings.WriteFlag(SettingsKeys::LeaveOpen, true);
    for (const char* key : {SettingsKeys::ResetSourceList, SettingsKeys::ResetSecurity, SettingsKeys::OpenFile})
        settings.WriteFlag(key, false);
    return settings.Commit();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: %s <folder holding PDFQuormer.ini> <repetitions>\n", argv[0]);
        return 2;
    }
    if (!StartApplication(argc, argv))
        return 2;
    int result = 0;
    {
        wxLogNull noLog;
        wxSetWorkingDirectory(wxString::FromUTF8(argv[1]));
        const int repetitions = std::max(1, atoi(argv[2]));
        std::vector<double> startup, save, close;
        for (int i = 0; i < repetitions; ++i)
        {
            auto start = Clock::now();
            wxTheApp->OnInit();
            auto* frame = dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow());
            // Shown means mapped on the screen, which takes a round of the event loop.
            while (frame && !frame->IsShownOnScreen())
                wxYield();
            wxYield();
            startup.push_back(Seconds(start));
            if (!frame)
            {
                fprintf(stderr, "no main window\n");
                result = 1;
                break;
            }

            start = Clock::now();
            if (!SavePreferences())
            {
                fprintf(stderr, "the settings file could not be written\n");
                result = 1;
            }
            save.push_back(Seconds(start));

            start = Clock::now();
            delete frame; // the destructor stores the geometry
            close.push_back(Seconds(start));
            printf("run %d: start-up %.3f s, Preferences save %.3f s, close %.3f s\n", i + 1, startup.back(),
                   save.back(), close.back());
            fflush(stdout);
        }
        if (!startup.empty())
            printf("median: start-up %.3f s, Preferences save %.3f s, close %.3f s\n", Median(startup), Median(save),
                   Median(close));
    }
    wxEntryCleanup();
    return result;
}
