// The pages chosen of each source put in private PDFs before a run reads them.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <atomic>
#include <string>
#include <vector>

#include "document/input_inspection.h"
#include "document/page_selection.h"
#include "merge/merge_request.h"
#include "merge/merge_result.h"

/// The choice for source `index`: every page, unturned, when the request holds none.
PageChoice ChoiceFor(const MergeRequest& request, size_t index);

/// Writes the pages `selection` takes from the PDF at `path` into `output`: completed,
/// or failed naming `source` (the file in the list) with the reason the choice does not
/// fit or why the PDF could not be read. `pages` receives the pages written.
MergeResult WriteChosenPages(const wxString& source, const wxString& path, const PageSelection& selection,
                             const std::string& output, int* pages);

/// What Ghostscript reads for each source once the pages are chosen.
struct ChosenInputs
{
    /// The source itself, or the private PDF of its chosen pages.
    wxArrayString paths;
    /// The inspection of each, a private PDF's page count in place of the file's.
    std::vector<InputInspection> inspections;
    /// Some chosen page is turned: Ghostscript must not turn pages by itself.
    bool turned = false;
};

/// Keeps Ghostscript from turning pages by the direction of their text, which would undo
/// a chosen turn, whatever the template says: the input arguments (RunInputArguments) get
/// the page device's automatic turning switched off once the marker procedures are defined.
void KeepChosenTurns(wxArrayString& inputArguments);

/// True when some source of a Ghostscript run must be read from a private PDF: it has
/// pages chosen or turned, or is padded (`inspections` tell which PDFs are odd).
bool NeedsChosenInputs(const MergeRequest& request, const std::vector<InputInspection>& inspections);

/// Puts the chosen pages of every source that needs it into a private PDF in `folder`,
/// turned and, where the source is padded, followed by a blank page; a PostScript source
/// is first turned into a PDF by Ghostscript. Completed with `chosen` filled, failed
/// naming the source whose choice does not fit, or cancelled.
MergeResult ChooseGhostscriptInputs(const MergeRequest& request, const std::vector<InputInspection>& inspections,
                                    const std::string& folder, const std::atomic<bool>& cancel, ChosenInputs* chosen);
