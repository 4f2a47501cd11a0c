// Ghostscript's time on the same inputs without page markers, with the markers an
// earlier version wrote after every input, and with the input list a run builds now
// (see run_marker_bench.sh).
#include <wx/dir.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "document/input_inspection.h"
#include "merge/page_markers.h"
#include "ghostscript_alone.h"

namespace
{
struct Timing
{
    double wall = 0;
    double cpu = 0; // Ghostscript's user and system time
};

Timing RunArguments(const wxArrayString& args)
{
    rusage usage{};
    bool ok = false;
    Timing timing;
    timing.wall = RunQuietly(args, &usage, &ok);
    timing.cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
                 + usage.ru_stime.tv_usec / 1e6;
    if (!ok)
        fprintf(stderr, "Ghostscript failed\n");
    return timing;
}

/// The marker every input was followed by before the procedures were defined once.
wxString EarlierMarkedList(const wxArrayString& paths)
{
    wxString list;
    for (const auto& path : paths)
        list << " \"" << EscapeQuotes(path)
             << "\" -c \"(\\nZADQ-PAGES ) print currentpagedevice /PageCount get == flush\" -f";
    return list;
}

wxArrayString Arguments(const wxString& gs, const wxString& output, const wxString& inputList)
{
    return SplitCommandLine(BuildCommandLine(gs, DefaultGhostscriptArgs, SecuritySettings(), output, inputList));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        fprintf(stderr, "usage: %s ghostscript input-folder output-folder [repetitions]\n", argv[0]);
        return 2;
    }
    wxInitializer initializer;
    const wxString gs = argv[1];
    const int repetitions = argc > 4 ? std::atoi(argv[4]) : 3;
    wxArrayString paths;
    wxDir::GetAllFiles(argv[2], &paths, wxEmptyString, wxDIR_FILES);
    paths.Sort();
    std::vector<InputInspection> inspections;
    for (const auto& path : paths)
        inspections.push_back(InspectInput(path));
    const wxString output = wxString(argv[3]) + "/out.pdf";

    const char* names[] = {"no markers", "earlier markers", "markers now"};
    const wxArrayString variants[] = {Arguments(gs, output, BuildInputList(paths)),
                                      Arguments(gs, output, EarlierMarkedList(paths)),
                                      Arguments(gs, output, RunInputList(paths, inspections, false))};
    std::vector<double> wall[3], cpu[3];
    // Interleaved, so that a busy spell of the machine falls on every variant alike.
    for (int r = 0; r < repetitions; ++r)
        for (int v = 0; v < 3; ++v)
        {
            const Timing t = RunArguments(variants[v]);
            wall[v].push_back(t.wall);
            cpu[v].push_back(t.cpu);
        }

    printf("%zu inputs, %d repetitions, medians\n", paths.size(), repetitions);
    for (int v = 0; v < 3; ++v)
    {
        printf("%-16s  cpu %7.2f s  wall %7.2f s", names[v], Median(cpu[v]), Median(wall[v]));
        if (v > 0)
            printf("   markers' share: cpu %+5.1f %%  wall %+5.1f %%", 100 * (Median(cpu[v]) / Median(cpu[0]) - 1),
                   100 * (Median(wall[v]) / Median(wall[0]) - 1));
        printf("\n");
    }
    return 0;
}
