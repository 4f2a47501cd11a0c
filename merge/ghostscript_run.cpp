/*
 * Runs one Ghostscript child to its end on the calling thread and turns its raw output into lines
 * of text. RunGhostscript starts the process, polls until it stops, waits for it and only then
 * reads the result, whose output AddLines splits and decodes. A run that did not start keeps the
 * default exit code of -1.
 */
#include "merge/ghostscript_run.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <memory>
#include <string>

#include "merge/ghostscript_process.h"

namespace
{

// Appends to what `lines` already holds. "a\r\n\nb\n" adds "a", an empty line and "b": the final
// line break adds nothing.
void AddLines(const std::string& data, wxArrayString& lines)
{
    size_t start = 0;
    while (start < data.size())
    {
        size_t end = data.find('\n', start);
        if (end == std::string::npos)
            end = data.size();
        size_t length = end - start;
        if (length > 0 && data[start + length - 1] == '\r')
            --length;
        const std::string line = data.substr(start, length);
        wxString text = wxString::FromUTF8(line.data(), line.size());
        // File names in Ghostscript's reports need not be UTF-8.
        if (text.empty() && !line.empty())
            text = wxString(line.data(), wxConvISO8859_1, line.size());
        lines.Add(text);
        start = end + 1;
    }
}

} // namespace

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
            // With true, a call made while another Yield is active returns quietly instead of
            // asserting.
            if (yield)
                wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
    }
    process.Wait();

    const GhostscriptResult result = process.Result();
    run.started = true;
    run.exitCode = result.exitCode;
    std::string output = result.output;
    // The kept tail may begin inside a line.
    const size_t firstBreak = output.find('\n');
    // "rt\nnext" becomes "next"; a cut tail without a line break stays whole, so its text is not
    // lost.
    if (result.outputCut && firstBreak != std::string::npos)
        output.erase(0, firstBreak + 1);
    AddLines(output, run.messages);
    return run;
}
