// Runs Ghostscript to its end for tests that do not watch the run.
#include "support/ghostscript_run.h"

#include "merge/ghostscript_process.h"

ProcessResult RunGhostscript(const wxArrayString& argv)
{
    GhostscriptProcess process;
    if (process.Start(argv, nullptr))
        process.Wait();
    return process.Result();
}
