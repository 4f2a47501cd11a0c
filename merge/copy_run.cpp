// The copy method of a merge: PostScript inputs turned into PDFs one by one, then every page copied.
#include "merge/copy_run.h"

#include <wx/intl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "document/argument_template.h"
#include "document/copy_merge.h"
#include "document/encryption.h"
#include "merge/ghostscript_output.h"
#include "merge/ghostscript_process.h"
#include "merge/result_inputs.h"
#include "process/private_folder.h"
#include "process/descriptors.h"

namespace
{
// How often a waiting run looks at the cancel flag.
constexpr auto CancelPoll = std::chrono::milliseconds(100);

wxString CouldNotCreate()
{
    return _("The merged document could not be created.");
}

/// The run's private folder for converted inputs, removed with them at the end.
class ConversionFolder
{
public:
    bool IsCreated() const { return m_folder.IsCreated(); }
    /// The name of input `index`'s conversion inside the folder.
    std::string File(size_t index) const { return m_folder.Path() + "/" + std::to_string(index) + ".pdf"; }

private:
    PrivateFolder m_folder;
};

/// Runs Ghostscript to its end, or until cancelled; true when it exited with success.
bool Convert(const wxString& ghostscript, const wxString& input, const std::string& output,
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
} // namespace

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

SecuritySettings WrittenSecurity(const SecuritySettings& security)
{
    SecuritySettings written = security;
    written.permissions = WrittenPermissions(security.level, security.permissions);
    return written;
}

CopyRunOutcome RunCopyMerge(const CopyRunRequest& request, int outputFd, const std::atomic<bool>& cancel,
                            CopyRunProgress& progress)
{
    CopyRunOutcome outcome;
    CopyMergeOptions options;
    options.bookmarkEachFile = request.bookmarkEachFile;
    options.security = request.security;

    ConversionFolder folder;
    std::vector<CopyMergeInput> inputs;
    for (size_t i = 0; i < request.sources.size(); ++i)
    {
        const wxString& source = request.sources[i];
        CopyMergeInput input{source, FileBookmarkTitle(source)};
        if (i < request.inspections.size() && request.inspections[i].kind == InputKind::PostScript)
        {
            progress.input = i;
            if (!folder.IsCreated())
            {
                outcome.report = CouldNotCreate();
                return outcome;
            }
            const std::string converted = folder.File(i);
            if (!Convert(request.ghostscriptPath, source, converted, cancel, &outcome.details))
            {
                if (cancel)
                {
                    outcome.cancelled = true;
                    return outcome;
                }
                outcome.report = CouldNotCreate() + "\n\n"
                                 + wxString::Format(_("Ghostscript could not turn %s into a PDF."), source);
                return outcome;
            }
            input.path = wxString::FromUTF8(converted);
        }
        inputs.push_back(input);
    }

    const CopyMergeResult result = CopyMergeDocuments(
        inputs, options, outputFd,
        [&](const CopyMergeProgress& step) {
            progress.input = step.input;
            progress.writing = step.writing;
            progress.percent = step.percent;
            if (!step.writing)
                ++progress.pages;
        },
        cancel);
    outcome.inputPages = result.inputPages;
    outcome.details << wxString::FromUTF8(result.error);
    switch (result.end)
    {
    case CopyMergeEnd::Completed:
        break;
    case CopyMergeEnd::Cancelled:
        outcome.cancelled = true;
        break;
    case CopyMergeEnd::Failed:
        outcome.report = CouldNotCreate();
        if (result.failedInput < request.sources.size())
            outcome.report << "\n\n"
                           << wxString::Format(_("%s could not be read to copy its pages."),
                                               request.sources[result.failedInput]);
        if (result.descriptorLimit)
            outcome.report << "\n\n" << DescriptorLimitText();
        break;
    }
    return outcome;
}
