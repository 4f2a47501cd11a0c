// The pages chosen of each source put in private PDFs before a run reads them.
#include "merge/chosen_inputs.h"

#include <wx/intl.h>

#include "core/posix_io.h"
#include "merge/postscript_conversion.h"
#include "merge/result_judgement.h"
#include "merge/run_outcome.h"

PageChoice ChoiceFor(const MergeRequest& request, size_t index)
{
    return index < request.choices.size() ? request.choices[index] : PageChoice();
}

// `path` is the file read and `source` the name shown in messages; they differ when a PostScript
// source was converted first. `pages` must not be null and is set even when the result is a
// failure.
MergeResult WriteChosenPages(const wxString& source, const wxString& path, const PageSelection& selection,
                             const std::string& output, int* pages)
{
    const SelectedPages selected = WriteSelectedPages(FileNameBytes(path), selection, output);
    *pages = selected.pages;
    // Checked before `written`, so a refused choice is reported as such and not as a file that
    // could not be read.
    if (!selected.refusal.empty())
        return PageChoicesRefused(wxArrayString(1, &source), {selected.refusal});
    if (!selected.written)
    {
        MergeResult failed =
            FailedRun(CouldNotCreate(wxString::Format(_("%s could not be read to copy its pages."), source)));
        failed.details = wxString::FromUTF8(selected.error);
        return failed;
    }
    MergeResult done;
    done.end = MergeEnd::Completed;
    return done;
}

// Turns off pdfwrite's automatic rotation, which could otherwise turn pages again by the direction
// of their text.
void KeepChosenTurns(wxArrayString& inputArguments)
{
    // After the marker procedures' first "-f": switches such as -dNOOUTERSAVE must come before any code runs.
    size_t at = 0;
    while (at < inputArguments.size() && inputArguments[at] != "-f")
        ++at;
    // Without any "-f" the commands go to the very front. For {"-dX", "-f", "a.pdf"} the place is
    // 2, just before "a.pdf".
    at = at < inputArguments.size() ? at + 1 : 0;
    // Inserted last to first at one place, so they read "-c", the code, "-f"; the closing "-f"
    // makes what follows input files again.
    inputArguments.Insert("-f", at);
    inputArguments.Insert("<< /AutoRotatePages /None >> setpagedevice", at);
    inputArguments.Insert("-c", at);
}

namespace
{
/// The source is padded in its private PDF: it is not the last and its pages may be odd.
bool Padded(const MergeRequest& request, size_t index)
{
    // The last source has nothing after it that would have to start on an odd page: of three
    // sources, only 0 and 1 are padded.
    return request.padOddFiles && index + 1 < request.sources.size();
}

bool NeedsPrivatePdf(const MergeRequest& request, const std::vector<InputInspection>& inspections, size_t index)
{
    if (!ChoiceFor(request, index).IsWholeFile())
        return true;
    if (!Padded(request, index))
        return false;
    // A whole PDF of even pages needs no blank page; PostScript's pages are known once converted.
    const bool counted = index < inspections.size() && inspections[index].kind == InputKind::Pdf
                         && inspections[index].pages >= 0;
    // A count that is not known asks for a private PDF, as the blank page may be needed; a PDF of
    // 4 pages is read as it is, one of 3 is not.
    return !counted || inspections[index].pages % 2 == 1;
}
} // namespace

bool NeedsChosenInputs(const MergeRequest& request, const std::vector<InputInspection>& inspections)
{
    for (size_t i = 0; i < request.sources.size(); ++i)
        if (NeedsPrivatePdf(request, inspections, i))
            return true;
    return false;
}

// Starts from the sources as they are and replaces only those that need a private PDF, so indexes
// keep matching the request. When it ends early, `chosen` may be partly filled; use it only if the
// result completes.
MergeResult ChooseGhostscriptInputs(const MergeRequest& request, const std::vector<InputInspection>& inspections,
                                    const std::string& folder, const std::atomic<bool>& cancel, ChosenInputs* chosen)
{
    chosen->paths = request.sources;
    chosen->inspections = inspections;
    MergeResult result;
    result.end = MergeEnd::Completed;
    for (size_t i = 0; i < request.sources.size(); ++i)
    {
        if (cancel)
            return CancelledRun();
        const PageChoice choice = ChoiceFor(request, i);
        // Stays set once one source is turned. Four quarter turns are a full circle and count as
        // none.
        chosen->turned = chosen->turned || choice.quarterTurns % 4 != 0;
        if (!NeedsPrivatePdf(request, inspections, i))
            continue;
        const wxString& source = request.sources[i];
        wxString path = source;
        // Named by index, so two sources of the same name do not collide: source 2 gives
        // "2-converted.pdf" and "2.pdf".
        const std::string base = folder + "/" + std::to_string(i);
        const bool postScript = i < inspections.size() && inspections[i].kind == InputKind::PostScript;
        if (postScript)
        {
            // Pages are picked from a PDF, so PostScript is converted first and the copy then
            // reads the converted file.
            const std::string converted = base + "-converted.pdf";
            if (!ConvertPostScript(request.ghostscriptPath, source, converted, cancel, &result.details))
                return ConversionFailed(source, cancel, std::move(result.details));
            path = wxString::FromUTF8(converted);
        }
        PageSelection selection{choice.pages, choice.quarterTurns, Padded(request, i)};
        const std::string output = base + ".pdf";
        int pages = 0;
        MergeResult written = WriteChosenPages(source, path, selection, output, &pages);
        if (!written.Completes())
            return written;
        chosen->paths[i] = wxString::FromUTF8(output);
        // From here on the inspection has to describe the private PDF, whose page count can differ
        // from the source's.
        InputInspection& inspection = chosen->inspections[i];
        inspection.kind = InputKind::Pdf;
        inspection.pages = pages;
        inspection.damaged = false;
        // A converted PostScript file has no labels of its own.
        inspection.hasPageLabels = inspection.hasPageLabels && !postScript;
    }
    return result;
}
