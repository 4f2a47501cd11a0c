// The entry of pdfquormer-merge: the application object's run, and a stop signal passed on.
#include <wx/app.h>
#include <wx/init.h>

#include <csignal>

#include "cli/merge_app.h"

int main(int argc, char** argv)
{
    const int status = wxEntry(argc, argv);
    // A stopped run ends as stopped, after it has cleaned up: the shell sees the signal.
    if (const int signal = MergeApp::StopSignal(); signal != 0)
    {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return status;
}
