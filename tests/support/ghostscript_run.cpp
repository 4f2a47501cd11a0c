// Runs Ghostscript to its end for tests that do not watch the run.
#include "support/ghostscript_run.h"

ProcessResult RunGhostscript(const GhostscriptCommand& command, std::function<void(const std::string&)> lineObserver)
{
    GhostscriptProcess process;
    if (lineObserver)
        process.SetLineObserver(std::move(lineObserver));
    if (process.Start(command, nullptr))
        process.Wait();
    return process.Result();
}
