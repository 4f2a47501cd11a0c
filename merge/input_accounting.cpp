// Accounting for every input after a run, from the page markers.
#include "merge/input_accounting.h"

#include <wx/intl.h>

#include <algorithm>

namespace
{
/// Pages known before the run: a PDF that libqpdf opened.
bool KnownPages(const InputInspection& inspection)
{
    return inspection.kind == InputKind::Pdf && !inspection.damaged && inspection.pages >= 0;
}

/// Lines, one a line, bounded like every list of files in a message.
wxString BoundedLines(const wxArrayString& lines)
{
    wxString text;
    const size_t shown = std::min(lines.size(), ListedBadInputs);
    for (size_t i = 0; i < shown; ++i)
        text << (i ? "\n" : "") << lines[i];
    if (lines.size() > shown)
        text << "\n" << wxString::Format(_("and %zu more"), lines.size() - shown);
    return text;
}
} // namespace

InputAccount AccountForInputs(const wxArrayString& sources, const std::vector<InputInspection>& inspections,
                              const std::vector<int>& markers, int resultPages)
{
    InputAccount account;
    const size_t count = std::min(sources.size(), inspections.size());
    const size_t marked = std::min(markers.size(), count);
    int before = 0;
    for (size_t i = 0; i < marked; ++i)
    {
        const int delivered = markers[i] - before;
        before = markers[i];
        if (inspections[i].damaged)
        {
            if (delivered > 0)
                account.recovered.emplace_back(sources[i], delivered);
            else
                account.missingPages.Add(sources[i]);
        }
        else if (KnownPages(inspections[i]) && delivered != inspections[i].pages)
        {
            account.missingPages.Add(sources[i]);
        }
    }

    int expected = 0;
    bool allKnown = true;
    for (size_t i = 0; i < count; ++i)
    {
        allKnown = allKnown && KnownPages(inspections[i]);
        expected += std::max(0, inspections[i].pages);
    }
    if (marked == count)
    {
        account.expectedPages = allKnown ? expected : before;
        return account;
    }

    // The first input without a marker. An enclosed PostScript file's pages join the
    // document together with its marker: without it they are lost. Otherwise the pages
    // after the last marker are its own and those of the inputs after it, which are
    // accounted for only when all of them arrived.
    const InputInspection& open = inspections[marked];
    if (open.kind == InputKind::PostScript)
    {
        if (marked + 1 == count)
        {
            account.missingPages.Add(sources[marked]);
            return account;
        }
        account.endedEarly = sources[marked];
        for (size_t i = marked + 1; i < count; ++i)
            account.notRead.Add(sources[i]);
        return account;
    }
    int later = 0;
    bool laterKnown = true;
    for (size_t i = marked + 1; i < count; ++i)
    {
        laterKnown = laterKnown && KnownPages(inspections[i]);
        later += std::max(0, inspections[i].pages);
    }
    const int own = resultPages - before - later;
    const bool accounted = laterKnown && (KnownPages(open) ? own == open.pages : own >= 1);
    if (!accounted)
    {
        account.endedEarly = sources[marked];
        for (size_t i = marked + 1; i < count; ++i)
            account.notRead.Add(sources[i]);
        return account;
    }
    if (open.damaged)
        account.recovered.emplace_back(sources[marked], own);
    account.expectedPages = resultPages;
    return account;
}

wxString InputBeingRead(const wxArrayString& sources, const std::vector<int>& markers)
{
    return markers.size() < sources.size() ? sources[markers.size()] : wxString();
}

wxString IncompleteInputsReport(const InputAccount& account)
{
    wxString report;
    if (!account.endedEarly.empty())
    {
        // TRANSLATORS: a file's full path
        report =
            wxString::Format(_("\"%s\" ended Ghostscript before the files after it were read."), account.endedEarly);
        if (!account.notRead.empty())
        {
            wxArrayString quoted;
            for (const auto& name : account.notRead)
                // TRANSLATORS: a file's full path
                quoted.Add(wxString::Format(_("\"%s\" was not read."), name));
            report << "\n\n" << BoundedLines(quoted);
        }
        return report;
    }
    if (!account.missingPages.empty())
        report = _("Pages of these files are missing from the result:") + "\n" + BoundedLines(account.missingPages);
    return report;
}

wxString RecoveredInputsReport(const InputAccount& account)
{
    wxString report;
    for (const auto& [name, pages] : account.recovered)
    {
        if (!report.empty())
            report << "\n";
        // TRANSLATORS: a file's full path, then how many of its pages Ghostscript could rebuild
        report << wxString::Format(wxPLURAL("\"%s\" was damaged: %d page recovered",
                                            "\"%s\" was damaged: %d pages recovered", pages),
                                   name, pages);
    }
    return report;
}
