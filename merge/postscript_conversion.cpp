// A PostScript file turned into a PDF of its own by Ghostscript, as ps2pdf would, before its pages are used.
#include "merge/postscript_conversion.h"

#include <wx/intl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "document/argument_template.h"
#include "merge/ghostscript_output.h"
#include "merge/ghostscript_process.h"
#include "merge/run_outcome.h"

namespace
{
// How often a waiting conversion looks at the cancel flag.
constexpr auto CancelPoll = std::chrono::milliseconds(100);

/// Ghostscript's arguments (without the executable) that turn one PostScript file into a
/// PDF the way ps2pdf would, with lossless images.
wxArrayString PostScriptConversionArguments(const wxString& input, const wxString& output)
{
    // Pages turned as in the other method; images stay lossless as with the default template.
    wxArrayString arguments;
    for (const char* fixed : {"-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-dCompatibilityLevel=1.7",
                              "-dAutoFilterColorImages=false", "-dColorImageFilter=/FlateEncode",
                              "-dAutoFilterGrayImages=false", "-dGrayImageFilter=/FlateEncode"})
        arguments.Add(fixed);
    arguments.Add(wxString("-dAutoRotatePages=") + PostScriptPageRotation);
    arguments.Add("-sOutputFile=" + output);
    arguments.Add("-f");
    arguments.Add(input);
    return arguments;
}

} // namespace

bool ConvertPostScript(const wxString& ghostscript, const wxString& input, const std::string& output,
                       const std::atomic<bool>& cancel, wxString* details)
{
    wxArrayString argv;
    argv.Add(ghostscript);
    for (const auto& argument : PostScriptConversionArguments(input, wxString::FromUTF8(output)))
        argv.Add(argument);
    GhostscriptProcess process;
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    if (!process.Start(GhostscriptCommand{argv}, [&] {
            std::lock_guard<std::mutex> guard(lock);
            done = true;
            ended.notify_all();
        }))
    {
        *details = process.Result().notStartedReason;
        return false;
    }
    {
        std::unique_lock<std::mutex> guard(lock);
        while (!done)
        {
            if (cancel)
            {
                guard.unlock();
                process.Cancel();
                process.Wait();
                return false;
            }
            ended.wait_for(guard, CancelPoll);
        }
    }
    process.Wait();
    const auto result = process.Result();
    for (const auto& line : OutputLines(result))
        *details << line << '\n';
    return result.started && result.exitCode == 0 && !result.cancelled;
}

MergeResult ConversionFailed(const wxString& source, const std::atomic<bool>& cancel, wxString details)
{
    if (cancel)
        return CancelledRun();
    MergeResult result;
    result.end = MergeEnd::Failed;
    result.report = CouldNotCreate(wxString::Format(_("Ghostscript could not turn %s into a PDF."), source));
    result.details = std::move(details);
    return result;
}
