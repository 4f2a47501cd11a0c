// Ghostscript's time on the same inputs without page markers, with the markers an
// earlier version wrote after every input, and with the input list a run builds now;
// with valgrind at hand, also the instructions each variant executes on the first
// hundred inputs (see run_marker_bench.sh).
#include <wx/dir.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
wxArrayString EarlierMarkedList(const wxArrayString& paths)
{
    wxArrayString list;
    for (const auto& path : paths)
        for (const wxString& argument :
             {path, wxString("-c"), wxString("(\\nZADQ-PAGES ) print currentpagedevice /PageCount get == flush"),
              wxString("-f")})
            list.Add(argument);
    return list;
}

wxArrayString Arguments(const wxString& gs, const wxString& output, const wxArrayString& inputs)
{
    return BuildCommand(gs, DefaultGhostscriptArgs, SecuritySettings(), output, inputs).argv;
}

/// Instructions Ghostscript executes with `args`, counted by callgrind; -1 when it failed.
/// Unlike time on a shared or virtual machine, the count comes out the same every run.
long long Instructions(const wxArrayString& args, const std::string& countFile)
{
    wxArrayString counted;
    counted.Add("valgrind");
    counted.Add("--tool=callgrind");
    counted.Add("--callgrind-out-file=" + countFile);
    for (const auto& arg : args)
        counted.Add(arg);
    bool ok = false;
    RunQuietly(counted, nullptr, &ok);
    std::ifstream in(countFile);
    long long count = -1;
    for (std::string line; ok && std::getline(in, line);)
        if (line.rfind("summary: ", 0) == 0 || line.rfind("totals: ", 0) == 0)
            count = std::atoll(line.c_str() + line.find(' ') + 1);
    std::remove(countFile.c_str());
    return count;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        fprintf(stderr, "usage: %s ghostscript input-folder output-folder [repetitions [instructions]]\n", argv[0]);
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
    const wxArrayString variants[] = {Arguments(gs, output, paths), Arguments(gs, output, EarlierMarkedList(paths)),
                                      Arguments(gs, output, RunInputArguments(paths, inspections, false))};
    std::vector<double> wall[3], cpu[3];
    // Interleaved, so that a busy spell of the machine falls on every variant alike, and
    // in turns, so that no variant always runs first after the pause between rounds.
    for (int r = 0; r < repetitions; ++r)
        for (int turn = 0; turn < 3; ++turn)
        {
            const int v = (r + turn) % 3;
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

    if (argc > 5 && std::string(argv[5]) == "instructions")
    {
        const size_t counted = std::min<size_t>(paths.size(), 100);
        wxArrayString few;
        std::vector<InputInspection> fewInspections;
        for (size_t i = 0; i < counted; ++i)
        {
            few.Add(paths[i]);
            fewInspections.push_back(inspections[i]);
        }
        const wxArrayString fewVariants[] = {Arguments(gs, output, few), Arguments(gs, output, EarlierMarkedList(few)),
                                             Arguments(gs, output, RunInputArguments(few, fewInspections, false))};
        const std::string countFile = std::string(argv[3]) + "/callgrind.out";
        long long instructions[3];
        printf("instructions on the first %zu inputs (callgrind)\n", counted);
        for (int v = 0; v < 3; ++v)
        {
            instructions[v] = Instructions(fewVariants[v], countFile);
            printf("%-16s  %15lld", names[v], instructions[v]);
            if (v > 0 && instructions[0] > 0 && instructions[v] > 0)
                printf("   markers' share: %+6.2f %%", 100.0 * (double(instructions[v]) / double(instructions[0]) - 1));
            printf("\n");
        }
    }
    return 0;
}
