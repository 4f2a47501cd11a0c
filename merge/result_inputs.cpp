// Where each input's pages landed in Ghostscript's result, for what the program writes into it.
#include "merge/result_inputs.h"

#include <wx/filename.h>

#include "core/posix_io.h"

wxString FileBookmarkTitle(const wxString& path)
{
    return wxFileName(path).GetName();
}

// Markers are running totals, so an input's pages are its marker less the one before: 3, 3, 8 give
// 3, 0 and 5 pages, with first pages 0, 3 and 3, counted from 0.
std::vector<ResultInput> ResultInputs(const wxArrayString& sources, const std::vector<InputInspection>& inspections,
                                      const std::vector<int>& markers, bool pagesSelected,
                                      const wxArrayString& readPaths)
{
    std::vector<ResultInput> inputs;
    long long before = 0;
    for (size_t i = 0; i < sources.size(); ++i)
    {
        ResultInput input;
        input.path = FileNameBytes(i < readPaths.size() ? readPaths[i] : sources[i]);
        input.title = FileBookmarkTitle(sources[i]).utf8_string();
        const InputInspection* inspection = i < inspections.size() ? &inspections[i] : nullptr;
        input.pdf = inspection && inspection->kind == InputKind::Pdf;
        input.hasPageLabels = inspection && inspection->hasPageLabels;
        input.firstPage = before;
        // A missing marker, or one below the running total, leaves `before` alone, so a page count
        // taken here is never negative.
        if (i < markers.size() && markers[i] >= before)
        {
            input.pages = markers[i] - before;
            before = markers[i];
        }
        // `inspection` may be null here; `input.pdf` is true only when it is not, so it has to be
        // tested first.
        input.complete = input.pdf && !pagesSelected && input.pages == inspection->pages;
        inputs.push_back(input);
    }
    return inputs;
}
