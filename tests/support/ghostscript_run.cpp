#include "support/ghostscript_run.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <memory>

#include "merge/ghostscript_process.h"

GhostscriptRun RunGhostscript(const wxArrayString& argv)
{
    GhostscriptRun run;
    if (argv.empty())
        return run;

    GhostscriptProcess process;
    if (!process.Start(argv, nullptr))
    {
        // The caller's report already says that Ghostscript could not be started.
        const wxString reason = process.Result().notStartedReason;
        if (reason != _("Ghostscript could not be started."))
            run.messages.Add(reason);
        return run;
    }
    {
        // The windows take no input but keep repainting while it runs.
        std::unique_ptr<wxWindowDisabler> disabler;
        const bool yield = wxTheApp && wxIsMainThread();
        if (yield)
            disabler = std::make_unique<wxWindowDisabler>();
        while (process.IsRunning())
        {
            if (yield)
                wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
    }
    process.Wait();

    const GhostscriptResult result = process.Result();
    run.started = true;
    run.exitCode = result.exitCode;
    run.messages = OutputLines(result);
    return run;
}
