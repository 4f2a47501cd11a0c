// The source files without a window: which names join the list, how they show and sort.
#include "merge/source_files.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <algorithm>
#include <numeric>

#include "merge/page_choices.h"

// The path is only split as text, and the part after the last separator is kept. The extension
// test relies on this: a dot in a folder's name, as in "/home/a.pdf/notes", is not taken for the
// start of an extension.
wxString SourceDisplayName(const wxString& path)
{
    return wxFileName(path).GetFullName();
}

wxString SourceFolder(const wxString& path)
{
    return wxFileName(path).GetPath();
}

bool IsDroppableSource(const wxString& path)
{
    const wxString name = SourceDisplayName(path);
    // The search runs from the end, so the last dot decides: "report.v2.PDF" gives "pdf" and is
    // accepted, "report.pdf.bak" is not. A name that ends in a dot has an empty extension and is
    // refused. The file itself is not opened.
    const int dot = name.Find('.', true);
    if (dot == wxNOT_FOUND)
        return false;
    const wxString ext = name.Mid(dot + 1).Lower();
    return ext == "pdf" || ext == "ps";
}

wxArrayString DroppableSources(const wxArrayString& paths)
{
    wxArrayString accepted;
    for (const auto& path : paths)
    {
        if (IsDroppableSource(path))
            accepted.Add(path);
    }
    return accepted;
}

wxString AddFilesWildcard()
{
    // The toolkit's patterns match letter case exactly; "*" is the one that also shows
    // names without a dot.
    return _("PDF and PS files") + " (*.pdf;*.ps)|*.[pP][dD][fF];*.[pP][sS]|" + _("All Files") + " (*)|*";
}

// This is the exact complement of DroppableSources, as both ask IsDroppableSource: each path lands
// in one of the two lists and none is lost.
wxArrayString SkippedSources(const wxArrayString& paths)
{
    wxArrayString skipped;
    for (const auto& path : paths)
    {
        if (!IsDroppableSource(path))
            skipped.Add(path);
    }
    return skipped;
}

wxString SkippedSourcesText(size_t count, const wxString& firstPath)
{
    if (count == 0)
        return wxString();
    return wxString::Format(wxPLURAL("Skipped %zu file that is not PDF or PostScript: %s",
                                     "Skipped %zu files that are not PDF or PostScript, the first: %s", count),
                            count, SourceDisplayName(firstPath));
}

wxArrayString ArgumentsAsFileNames(const std::vector<std::string>& arguments)
{
    wxArrayString names;
    for (const std::string& bytes : arguments)
        names.Add(wxString(bytes.c_str(), *wxConvFileName));
    return names;
}

wxArrayString CommandLineFiles(const wxArrayString& arguments, const wxString& workingFolder)
{
    wxArrayString named;
    for (size_t i = 1; i < arguments.size(); ++i)
    {
        wxFileName path(arguments[i]);
        // Ghostscript and the file dialogs must find the file whatever the working folder is later.
        path.MakeAbsolute(workingFolder);
        named.Add(path.GetFullPath());
    }
    return named;
}

namespace
{
bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}
} // namespace

// Both names are walked with an index each, as digit runs of equal value may differ in length. For
// "a2" and "a10" the letters match, then the runs have one and two digits, so "a2" is smaller.
// Zero does not mean identical: "A02" and "a2" compare equal.
int CompareNatural(const wxString& a, const wxString& b)
{
    const wxString x = a.Lower();
    const wxString y = b.Lower();
    size_t i = 0, j = 0;
    while (i < x.length() && j < y.length())
    {
        if (IsDigit(x[i]) && IsDigit(y[j]))
        {
            // Leading zeros do not count towards the value; the longer run of digits is larger.
            size_t si = i, sj = j;
            // After the zeros, "007" has one digit left and "10" two, so 007 is smaller. A run of
            // zeros alone becomes empty, which makes "0" and "00" equal.
            while (si < x.length() && x[si] == '0')
                ++si;
            while (sj < y.length() && y[sj] == '0')
                ++sj;
            size_t ei = si, ej = sj;
            while (ei < x.length() && IsDigit(x[ei]))
                ++ei;
            while (ej < y.length() && IsDigit(y[ej]))
                ++ej;
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            // Both runs have the same length here, so comparing them as text gives the order of
            // their values. No number is ever built, so a run of digits of any length cannot
            // overflow.
            const int digits = x.compare(si, ei - si, y, sj, ej - sj);
            if (digits != 0)
                return digits < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        if (x[i] != y[j])
            return x[i] < y[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // All that was compared is equal, so the name with something left over is the larger: "a"
    // comes before "a1".
    if (i < x.length())
        return 1;
    if (j < y.length())
        return -1;
    return 0;
}

std::vector<size_t> NaturalOrder(const std::vector<wxString>& names)
{
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    // Indices are sorted instead of names, and the sort must be stable because different names can
    // compare equal, such as "A2.pdf" and "a02.pdf"; these stay in the order they had.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t l, size_t r) { return CompareNatural(names[l], names[r]) < 0; });
    return order;
}

namespace
{
Reordering Unchanged(size_t count, const std::vector<size_t>& selected)
{
    Reordering result{std::vector<size_t>(count), selected};
    std::iota(result.order.begin(), result.order.end(), 0);
    return result;
}
} // namespace

Reordering MoveSelectionBy(size_t count, const std::vector<size_t>& selected, int step)
{
    // Only the first and last selected index are tested, which is why the selection must be
    // ascending. The block moves as a whole or not at all: with 0 and 3 selected, a step up leaves
    // 3 in place too.
    if (selected.empty() || (step < 0 && selected.front() == 0) || (step > 0 && selected.back() + 1 >= count))
        return Unchanged(count, selected);
    Reordering result = Unchanged(count, selected);
    std::vector<char> isSelected(count, 0);
    for (size_t k : selected)
        isSelected[k] = 1;
    // Each selected entry swaps with its neighbour outside the block; walking from the
    // edge it moves towards keeps the block's entries in their order.
    if (step < 0)
    {
        // With four entries and 1 and 2 selected, k = 1 gives the order 1, 0, 2, 3 and k = 2 gives
        // 1, 2, 0, 3. The flags are swapped along with the entries, so the next k sees the place
        // just freed.
        for (size_t k = 1; k < count; ++k)
            if (isSelected[k] && !isSelected[k - 1])
            {
                std::swap(result.order[k], result.order[k - 1]);
                std::swap(isSelected[k], isSelected[k - 1]);
            }
    }
    else
    {
        // The index is tested and then lowered, so the body starts at count - 2, whose lower
        // neighbour is the last entry, and ends at 0 without the unsigned index wrapping.
        for (size_t k = count - 1; k-- > 0;)
            if (isSelected[k] && !isSelected[k + 1])
            {
                std::swap(result.order[k], result.order[k + 1]);
                std::swap(isSelected[k], isSelected[k + 1]);
            }
    }
    // The flags travelled with their entries, so reading them from the top gives the new indices
    // in ascending order, ready for the next move.
    result.selected.clear();
    for (size_t k = 0; k < count; ++k)
        if (isSelected[k])
            result.selected.push_back(k);
    return result;
}

Reordering MoveSelectionTo(size_t count, const std::vector<size_t>& selected, size_t at)
{
    if (selected.empty())
        return Unchanged(count, selected);
    // A drop index past the end means the end of the list.
    at = std::min(at, count);
    std::vector<char> isSelected(count, 0);
    for (size_t k : selected)
        isSelected[k] = 1;
    Reordering result;
    size_t insertAt = 0;
    for (size_t k = 0; k < count; ++k)
    {
        if (isSelected[k])
            continue;
        // The drop index counts selected entries too, but those are taken out first, so only the
        // unselected ones before it count. With five entries, 1 and 3 selected and a drop at 4,
        // entries 0 and 2 count: the block goes in at 2 and the order is 0, 2, 1, 3, 4.
        if (k < at)
            ++insertAt;
        result.order.push_back(k);
    }
    // The old indices go in just as they were passed, so the block keeps its order only if the
    // selection is ascending. Its new places are the consecutive ones from the insertion point.
    result.order.insert(result.order.begin() + insertAt, selected.begin(), selected.end());
    for (size_t n = 0; n < selected.size(); ++n)
        result.selected.push_back(insertAt + n);
    return result;
}

wxString SourceTotalText(size_t files, long pages, bool allPagesKnown)
{
    const wxString fileText = wxString::Format(wxPLURAL("%zu file", "%zu files", files), files);
    if (files == 0 || !allPagesKnown)
        return fileText;
    const wxString pageText = wxString::Format(wxPLURAL("%ld page", "%ld pages", pages), pages);
    // TRANSLATORS: the number of files, then the number of pages, as "12 files, 148 pages"
    return wxString::Format(_("%s, %s"), fileText, pageText);
}

wxString SourceStateText(SourceReading reading, const InputInspection& inspection)
{
    switch (reading)
    {
    // While a file is being read, the answer comes before the inspection is looked at, so its
    // values do not matter yet.
    case SourceReading::Reading:
        return _("reading...");
    case SourceReading::ReadingSlowly:
        return _("reading (slow)...");
    case SourceReading::Read:
        break;
    }
    // A known count, even 0, outranks any problem or damage noted in the inspection: the row then
    // shows pages and no state.
    if (inspection.pages >= 0)
        return wxString();
    switch (inspection.problem)
    {
    case InputProblem::Missing:
        return _("not found");
    case InputProblem::NotRegularFile:
        return _("not a file");
    case InputProblem::Unreadable:
    case InputProblem::TooManyOpenFiles:
        return _("unreadable");
    case InputProblem::NeedsPassword:
        return _("needs a password");
    case InputProblem::Damaged:
        return _("damaged");
    case InputProblem::NotPdfOrPostScript:
        return _("not a PDF");
    // These two have no text of their own; the damaged flag after the switch decides between
    // "damaged" and no state.
    case InputProblem::NoPdfHeader:
    case InputProblem::None:
        break;
    }
    // A PostScript file's pages are known only once Ghostscript has read it: no state.
    return inspection.damaged ? _("damaged") : wxString();
}

wxString SourcePagesText(SourceReading reading, const InputInspection& inspection, const PageChoice& choice)
{
    const wxString state = SourceStateText(reading, inspection);
    // An empty state does not prove that there is a count: a PostScript file not yet counted has
    // none either, so PagesCellText can be given a negative number of pages.
    return state.empty() ? PagesCellText(inspection.pages, choice) : state;
}

wxString SourceRowDescription(const wxString& path, SourceReading reading, const InputInspection& inspection)
{
    const wxString state = SourceStateText(reading, inspection);
    // TRANSLATORS: a listed file's full path, then why it has no page count, as "/home/a.pdf: damaged"
    return state.empty() ? path : wxString::Format(_("%s: %s"), path, state);
}
