// The pages a user chooses from one file: libqpdf's page-range syntax and what people type.
#include "document/page_range.h"

#include <wx/intl.h>
#include <wx/tokenzr.h>

#include <qpdf/QUtil.hh>

#include <climits>
#include <stdexcept>

namespace
{
/// One end of a range item: a page from the front ("7", "z") or from the back ("r2").
struct Term
{
    bool fromEnd = false;
    /// The number written; INT_MAX when it is longer than any file.
    int number = 0;
};

wxString SyntaxError(const wxString& item)
{
    return wxString::Format(_("\"%s\" is not a page range: write pages as in 1-3,7,z (z is the last page, r2 "
                              "the second-to-last)"),
                            item);
}

/// Reads one term at `at`; false when there is none.
bool ReadTerm(const wxString& item, size_t& at, Term& term)
{
    term = Term();
    if (at < item.length() && item[at] == 'z')
    {
        // libqpdf's "z" is the last page, "r1" from the back.
        ++at;
        term.fromEnd = true;
        term.number = 1;
        return true;
    }
    if (at < item.length() && item[at] == 'r')
    {
        ++at;
        term.fromEnd = true;
    }
    const size_t digits = at;
    long long value = 0;
    while (at < item.length() && item[at] >= '0' && item[at] <= '9')
    {
        value = std::min<long long>(value * 10 + (item[at] - '0'), INT_MAX);
        ++at;
    }
    term.number = static_cast<int>(value);
    return at > digits;
}

/// Why `term` names no page of a file of `pageCount` pages (negative: not known yet).
wxString TermError(const Term& term, int pageCount)
{
    if (term.number == 0)
        return term.fromEnd ? _("page r0 does not exist: r1 is the last page")
                            : _("page 0 does not exist: pages are counted from 1");
    if (pageCount < 0 || term.number <= pageCount)
        return wxString();
    if (pageCount == 0)
        return _("this file has no pages to choose from");
    if (term.fromEnd)
        return wxString::Format(wxPLURAL("page r%d is before the first page: this file has %d page",
                                         "page r%d is before the first page: this file has %d pages", pageCount),
                                term.number, pageCount);
    return wxString::Format(wxPLURAL("page %d is past the end: this file has %d page",
                                     "page %d is past the end: this file has %d pages", pageCount),
                            term.number, pageCount);
}

/// The first fault of a normalized range text, left to right; empty when there is none.
wxString FirstError(const wxString& normalized, int pageCount)
{
    wxStringTokenizer items(normalized, ",", wxTOKEN_RET_EMPTY_ALL);
    while (items.HasMoreTokens())
    {
        const wxString item = items.GetNextToken();
        size_t at = 0;
        Term first;
        if (!ReadTerm(item, at, first))
            return SyntaxError(item);
        Term last;
        const bool range = at < item.length() && item[at] == '-';
        if (range && !ReadTerm(item, ++at, last))
            return SyntaxError(item);
        if (at != item.length())
            return SyntaxError(item);
        for (const Term* term : {&first, range ? &last : nullptr})
        {
            if (!term)
                continue;
            const wxString error = TermError(*term, pageCount);
            if (!error.empty())
                return error;
        }
    }
    return wxString();
}

} // namespace

wxString NormalizedPageRange(const wxString& text)
{
    wxString compact;
    for (const wxUniChar c : text)
        if (!wxIsspace(c))
            compact += wxTolower(c);
    if (compact.empty())
        return compact;
    wxString normalized;
    wxStringTokenizer items(compact, ",", wxTOKEN_RET_EMPTY_ALL);
    for (bool first = true; items.HasMoreTokens(); first = false)
    {
        wxString item = items.GetNextToken();
        if (item.length() > 1 && item.EndsWith("-"))
            item += 'z';
        normalized << (first ? "" : ",") << item;
    }
    return normalized;
}

PageRange ParsePageRange(const wxString& text, int pageCount)
{
    PageRange range;
    const wxString normalized = NormalizedPageRange(text);
    if (normalized.empty())
    {
        for (int page = 1; page <= pageCount; ++page)
            range.pages.push_back(page);
        return range;
    }
    range.error = FirstError(normalized, pageCount);
    if (!range.error.empty())
        return range;
    try
    {
        range.pages = QUtil::parse_numrange(normalized.utf8_str(), pageCount);
    }
    catch (const std::exception&)
    {
        range.pages.clear();
        range.error = SyntaxError(text);
    }
    return range;
}

wxString PageRangeSyntaxError(const wxString& text)
{
    const wxString normalized = NormalizedPageRange(text);
    return normalized.empty() ? wxString() : FirstError(normalized, -1);
}

bool SelectsWholeFile(const wxString& text)
{
    const wxString normalized = NormalizedPageRange(text);
    return normalized.empty() || normalized == "1-z";
}
