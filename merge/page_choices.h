// What the window makes of a file's page choice: the list's Pages cell, the dialog's line, turns.
#pragma once

#include <wx/string.h>

#include "document/input_inspection.h"
#include "merge/merge_request.h"

/// How many pages `choice` takes from a file of `pageCount` pages; -1 while the count is
/// unknown or when the choice no longer fits the file.
int ChosenPageCount(const PageChoice& choice, int pageCount);

/// What the list's Pages cell shows: the count ("12"), the chosen pages beside it
/// ("5 of 12"), the turn ("12, turned right"); a choice that no longer fits shows as typed.
wxString PagesCellText(int pageCount, const PageChoice& choice);

/// What the Select Pages dialog says under its field while `text` is typed.
struct PagesLine
{
    /// "5 of 12 pages", or why the text selects nothing.
    wxString text;
    bool valid = false;
};
PagesLine DescribePageText(const wxString& text, int pageCount);

/// Whether pages can be chosen from a file inspected so: a readable PDF with pages.
bool PagesCanBeChosen(const InputInspection& inspection);
/// Why pages cannot be chosen from a file inspected so, to follow its name ("is damaged",
/// "needs a password", "has not been read yet"); empty when they can.
wxString NoPageChoiceReason(const InputInspection& inspection);

/// The choice's turn after `step` quarter turns clockwise (negative: counter-clockwise);
/// four turns are none.
int TurnedBy(int quarterTurns, int step);

/// The range text a choice keeps: trimmed, and empty for one that selects every page in order.
wxString StoredPageText(const wxString& typed);
