// Times the inspection of every input before a merge against the merge itself:
// InspectInput over all files of a folder (median of several rounds), then one
// Ghostscript run with the program's default arguments on the same files.
//
// inspection_bench <input folder> <work folder> <inspection rounds> <merge runs>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "document/input_inspection.h"
#include "document/security.h"
#include "merge/command_line.h"
#include "merge/inspection_pool.h"
#include "merge/page_counter.h"

#include "bench/bench_support.h"

namespace
{
/// Inspects every input once; false when any of them has a problem.
bool InspectAll(const wxArrayString& inputs, double* seconds, int* pdfPages)
{
    bool allGood = true;
    *pdfPages = 0;
    const auto start = Clock::now();
    for (const auto& input : inputs)
    {
        const InputInspection inspection = InspectInput(input);
        allGood = allGood && inspection.problem == InputProblem::None;
        if (inspection.kind == InputKind::Pdf)
            *pdfPages += inspection.pages;
    }
    *seconds = Seconds(start);
    return allGood;
}

/// Seconds from handing every input to the list's page counter until the event loop
/// has received the last count.
double CountForList(const wxArrayString& inputs)
{
    size_t counted = 0;
    const auto start = Clock::now();
    PageCounter counter(std::make_shared<InspectionPool>(), [&counted](const PageCounter::Counts& counts) { counted += counts.size(); });
    counter.Count(inputs);
    while (counted < inputs.size())
    {
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(1);
    }
    return Seconds(start);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        fprintf(stderr, "usage: %s <input folder> <work folder> <inspection rounds> <merge runs>\n", argv[0]);
        return 2;
    }
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 2;
    wxLogNull noLog;

    wxArrayString inputs;
    wxDir::GetAllFiles(wxString::FromUTF8(argv[1]), &inputs, wxEmptyString, wxDIR_FILES);
    inputs.Sort();
    const wxString output = wxFileName::DirName(wxString::FromUTF8(argv[2])).GetPath() + "/merged.pdf";
    const int rounds = std::max(1, atoi(argv[3]));
    // No merge runs times the inspection alone.
    const int merges = std::max(0, atoi(argv[4]));
    wxPathList searchPath;
    searchPath.AddEnvList("PATH");
    const wxString gs = searchPath.FindAbsoluteValidPath("gs");

    // The first round reads the files from disk, as the merge right after it would not.
    std::vector<double> inspections;
    int pdfPages = 0;
    double first = 0;
    if (!InspectAll(inputs, &first, &pdfPages))
    {
        fprintf(stderr, "an input was judged bad\n");
        return 1;
    }
    for (int i = 0; i < rounds; ++i)
    {
        double seconds = 0;
        InspectAll(inputs, &seconds, &pdfPages);
        inspections.push_back(seconds);
    }
    std::vector<double> listCounts;
    for (int i = 0; i < rounds; ++i)
        listCounts.push_back(CountForList(inputs));
    std::vector<double> runs;
    for (int i = 0; i < merges; ++i)
    {
        wxRemoveFile(output);
        runs.push_back(GhostscriptAlone(gs, inputs, output));
        printf("merge run %d: %.3f s\n", i + 1, runs.back());
        fflush(stdout);
    }
    const double inspect = Median(inspections);
    printf("%zu inputs (%d PDF pages counted)\n", inputs.size(), pdfPages);
    printf("inspection: first round %.4f s, median of %d rounds %.4f s (%.3f ms per file)\n", first, rounds, inspect,
           inspect * 1000 / std::max<size_t>(1, inputs.size()));
    printf("the list's counts: median of %d rounds %.4f s (%.3f ms per file)\n", rounds, Median(listCounts),
           Median(listCounts) * 1000 / std::max<size_t>(1, inputs.size()));
    if (runs.empty())
        return 0;
    const double merge = Median(runs);
    printf("Ghostscript merge: median of %d runs %.3f s\n", merges, merge);
    printf("inspection is %.3f %% of the merge (first round %.3f %%); goal: under 2 %%\n", inspect / merge * 100,
           first / merge * 100);
    return wxFileExists(output) ? 0 : 1;
}
