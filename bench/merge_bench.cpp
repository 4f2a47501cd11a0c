// Times one merge of the given inputs twice over: through the main window's Quorm
// command (inspection, command line, Ghostscript run beside the event loop, the check
// of the result, rename, settings) and by starting the same Ghostscript argument
// vector directly; and how late the event loop answers while the program merges.
//
// merge_bench <input folder> <work folder> <repetitions>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/app.h"
#include "document/security.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "merge/command_line.h"

#include "bench/bench_support.h"
#include "bench/merge_probes.h"

namespace
{
double ThroughProgram(const wxString& gs, const wxArrayString& inputs, const wxString& folder, double* latency)
{
    auto* frame = new PDFQuormerFrame("ZAD Uzodave", wxPoint(50, 50), wxSize(-1, -1));
    frame->Show();
    frame->GetPreferences().ghostscriptPath = gs;
    frame->GetPreferences().ghostscriptArgs = DefaultGhostscriptArgs;
    frame->GetPreferences().leaveOpen = true;
    frame->AddSourceFiles(inputs);
    frame->GetDestinationFolderField()->ChangeValue(folder);
    frame->GetDestinationFileField()->ChangeValue("via-program");

    wxEventLoop loop;
    LatencyProbe probe(frame, &loop);
    const auto start = Clock::now();
    wxCommandEvent event(wxEVT_MENU, ID_QUORM);
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
    probe.Start(LatencyProbe::PeriodMs);
    loop.Run();
    probe.Stop();
    // The probe sees the end at its next tick, at most one period late.
    const double seconds = Seconds(start);
    *latency = probe.worst;

    frame->Destroy();
    wxTheApp->ProcessIdle();
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        fprintf(stderr, "usage: %s <input folder> <work folder> <repetitions>\n", argv[0]);
        return 2;
    }
    if (!StartApplication(argc, argv))
        return 2;
    int result = 0;
    {
        wxLogNull noLog;
        wxArrayString inputs;
        wxDir::GetAllFiles(wxString::FromUTF8(argv[1]), &inputs, wxEmptyString, wxDIR_FILES);
        inputs.Sort();
        const wxString folder = wxFileName::DirName(wxString::FromUTF8(argv[2])).GetPath();
        const int repetitions = std::max(1, atoi(argv[3]));
        wxPathList searchPath;
        searchPath.AddEnvList("PATH");
        const wxString gs = searchPath.FindAbsoluteValidPath("gs");
        // The settings file goes to the working directory.
        wxSetWorkingDirectory(folder);

        FailOnDialog hook;
        hook.Register();
        printf("%zu inputs, %d repetitions\n", inputs.size(), repetitions);
        std::vector<double> program, direct;
        double worstLatency = 0, latency = 0;
        for (int i = 0; i < repetitions; ++i)
        {
            wxRemoveFile(folder + "/via-program.pdf");
            wxRemoveFile(folder + "/direct.pdf");
            // Alternating the order spreads any drift of the machine over both.
            if (i % 2 == 0)
            {
                program.push_back(ThroughProgram(gs, inputs, folder, &latency));
                direct.push_back(GhostscriptAlone(gs, inputs, folder + "/direct.pdf"));
            }
            else
            {
                direct.push_back(GhostscriptAlone(gs, inputs, folder + "/direct.pdf"));
                program.push_back(ThroughProgram(gs, inputs, folder, &latency));
            }
            worstLatency = std::max(worstLatency, latency);
            printf("run %d: program %.3f s, Ghostscript alone %.3f s, event loop at most %.1f ms late\n", i + 1,
                   program.back(), direct.back(), latency * 1000);
            fflush(stdout);
        }
        hook.Unregister();
        const double p = Median(program), d = Median(direct);
        printf("median: program %.3f s, Ghostscript alone %.3f s, ratio %.4f (overhead %+.2f %%)\n", p, d, p / d,
               (p / d - 1) * 100);
        printf("worst event-loop latency during the merges: %.1f ms\n", worstLatency * 1000);
        if (hook.seen || !wxFileExists(folder + "/via-program.pdf") || !wxFileExists(folder + "/direct.pdf"))
        {
            fprintf(stderr, "a merge did not produce its document\n");
            result = 1;
        }
    }
    wxEntryCleanup();
    return result;
}
