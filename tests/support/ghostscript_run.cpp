// Runs Ghostscript to its end for tests that do not watch the run.
#include "support/ghostscript_run.h"

#include "merge/ghostscript_process.h"

ProcessResult RunGhostscript(const wxArrayString& argv, std::function<void(const std::string&)> lineObserver)
{
    GhostscriptProcess process;
    if (lineObserver)
        process.SetLineObserver(std::move(lineObserver));
    if (process.Start(argv, nullptr))
        process.Wait();
    return process.Result();
}
