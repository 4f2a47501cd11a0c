// What the window makes of a file's page choice: the list's Pages cell, the dialog's line, turns.
#include "merge/page_choices.h"

#include <wx/intl.h>

#include "document/page_range.h"

int ChosenPageCount(const PageChoice& choice, int pageCount)
{
    if (pageCount < 0)
        return -1;
    if (choice.pages.empty())
        return pageCount;
    const PageRange range = ParsePageRange(choice.pages, pageCount);
    return range.IsValid() ? static_cast<int>(range.pages.size()) : -1;
}

wxString PagesCellText(int pageCount, const PageChoice& choice)
{
    wxString count;
    const int chosen = ChosenPageCount(choice, pageCount);
    if (chosen >= 0 && choice.pages.empty())
        count = wxString::Format("%d", pageCount);
    else if (chosen >= 0)
        // TRANSLATORS: pages chosen of a file's pages, in the list's narrow Pages column
        count = wxString::Format(_("%d of %d"), chosen, pageCount);
    else
        // Not counted, or no longer fitting: the choice as typed; a merge says what is wrong.
        count = choice.pages;
    switch (TurnedBy(choice.quarterTurns, 0))
    {
    case 1:
        // TRANSLATORS: the list's Pages cell of a file whose pages are turned a quarter clockwise
        return wxString::Format(_("%s, turned right"), count);
    case 2:
        return wxString::Format(_("%s, upside down"), count);
    case 3:
        return wxString::Format(_("%s, turned left"), count);
    default:
        return count;
    }
}

PagesLine DescribePageText(const wxString& text, int pageCount)
{
    const PageRange range = ParsePageRange(text, pageCount);
    if (!range.IsValid())
        return PagesLine{range.error, false};
    const int chosen = static_cast<int>(range.pages.size());
    // TRANSLATORS: what the text in the Select Pages dialog chooses, "5 of 12 pages"
    return PagesLine{wxString::Format(wxPLURAL("%d of %d page", "%d of %d pages", pageCount), chosen, pageCount), true};
}

bool PagesCanBeChosen(const InputInspection& inspection)
{
    return inspection.problem == InputProblem::None && !inspection.damaged && inspection.kind != InputKind::PostScript
           && inspection.pages > 0;
}

wxString NoPageChoiceReason(const InputInspection& inspection)
{
    if (inspection.problem != InputProblem::None)
        return InputProblemText(inspection.problem);
    if (inspection.damaged)
        return InputProblemText(InputProblem::Damaged);
    if (inspection.kind == InputKind::PostScript)
        return _("is PostScript, whose pages are counted only when it is merged");
    if (inspection.pages < 0)
        return _("has not been read yet");
    if (inspection.pages == 0)
        return _("has no pages");
    return wxString();
}

int TurnedBy(int quarterTurns, int step)
{
    return ((quarterTurns + step) % 4 + 4) % 4;
}

wxString StoredPageText(const wxString& typed)
{
    const wxString trimmed = wxString(typed).Trim(true).Trim(false);
    return SelectsWholeFile(trimmed) ? wxString() : trimmed;
}
