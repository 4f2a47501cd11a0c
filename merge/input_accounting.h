// What a finished run's page markers say about each input: read, whole, recovered.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <utility>
#include <vector>

#include "document/input_inspection.h"

/// Every input of a finished run, accounted for by the page markers that followed it.
struct InputAccount
{
    /// The input after which no marker came, when it ended Ghostscript before the
    /// inputs after it were read; empty when every input is accounted for.
    wxString endedEarly;
    /// The inputs after that one, none of them read.
    wxArrayString notRead;
    /// Inputs whose pages did not all arrive: a PDF that delivered another number of
    /// pages than it has, a damaged PDF from which nothing was recovered.
    wxArrayString missingPages;
    /// Damaged PDFs and how many pages Ghostscript recovered from each.
    std::vector<std::pair<wxString, int>> recovered;
    /// Pages the result should have, as far as the inputs tell; -1 when some input's
    /// count is known only from the run and no marker followed it.
    int expectedPages = -1;

    bool Complete() const { return endedEarly.empty() && missingPages.empty(); }
};

/// Accounts for `sources` (with what the inspection found, one each) from the page
/// counts the markers reported (`markers`, one per finished input, in order) and the
/// result's page count. An input without a marker ended the run early, unless it and
/// every input after it have their pages in the result all the same (a last PDF that
/// ended Ghostscript has nothing after it to lose). PostScript is taken to be enclosed:
/// its pages join the document with its marker, so without one they are missing.
InputAccount AccountForInputs(const wxArrayString& sources, const std::vector<InputInspection>& inspections,
                              const std::vector<int>& markers, int resultPages);

/// The input Ghostscript was reading when it stopped: the first one without a marker;
/// empty when every input has one.
wxString InputBeingRead(const wxArrayString& sources, const std::vector<int>& markers);

/// The failure text for an account that is not complete: who ended the run early and
/// which were not read, or whose pages are missing.
wxString IncompleteInputsReport(const InputAccount& account);

/// One line per damaged input: how many of its pages were recovered.
wxString RecoveredInputsReport(const InputAccount& account);
