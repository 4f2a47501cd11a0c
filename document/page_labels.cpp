// Page labels of several inputs, each shifted to where its pages land in one document.
#include "document/page_labels.h"

#include <qpdf/QPDF.hh>

#include <algorithm>

#include "document/new_objects.h"
#include "document/pdf_trees.h"

namespace
{
// Gathers the label ranges of several inputs and writes them as one /PageLabels number tree. Add
// shifts an input's ranges to where its pages start and stores rebuilt copies in m_ranges; Write
// later drops the redundant ones and writes the rest. Write does not sort, so inputs have to be
// added in page order and before it runs. Unlabelled stretches get a range too, because the range
// before them would otherwise run on over their pages.
QPDFObjectHandle DecimalFrom(long long start)
{
    QPDFObjectHandle label = QPDFObjectHandle::newDictionary();
    label.replaceKey("/S", QPDFObjectHandle::newName("/D"));
    label.replaceKey("/St", QPDFObjectHandle::newInteger(start));
    return label;
}

/// A fresh copy of a label dictionary with only the keys a label has, so nothing of
/// the input's file travels along.
QPDFObjectHandle CopyLabel(QPDFObjectHandle label)
{
    QPDFObjectHandle copy = QPDFObjectHandle::newDictionary();
    QPDFObjectHandle style = label.getKey("/S");
    if (style.isName())
        copy.replaceKey("/S", QPDFObjectHandle::newName(style.getName()));
    QPDFObjectHandle prefix = label.getKey("/P");
    if (prefix.isString())
        copy.replaceKey("/P", QPDFObjectHandle::newString(prefix.getStringValue()));
    QPDFObjectHandle start = label.getKey("/St");
    // A missing, non-integer or non-positive start counts as 1. That is the default, so it is left
    // out of the copy, and Write reads a missing /St back as 1.
    const long long first = start.isInteger() && start.getIntValue() > 0 ? start.getIntValue() : 1;
    if (first != 1)
        copy.replaceKey("/St", QPDFObjectHandle::newInteger(first));
    return copy;
}
} // namespace

void MergedPageLabels::Add(QPDF* input, long long firstPage, long long pages)
{
    if (pages <= 0)
        return;
    NumberTreeEntries ranges;
    if (input)
        ranges = ReadNumberTree(input->getRoot().getKey("/PageLabels"));
    // Only ranges of this input's pages, in page order, each a dictionary.
    std::vector<std::pair<long long, QPDFObjectHandle>> own;
    for (auto& range : ranges)
    {
        if (range.first >= 0 && range.first < pages && range.second.isDictionary())
            own.push_back(range);
    }
    // Stable, so that of several ranges at one index the first listed stays in front; the loop
    // below keeps that one.
    std::stable_sort(own.begin(), own.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!own.empty())
        m_anyLabels = true;

    // An input placed at index 10 whose first range begins at its own index 2 gets a decimal range
    // at 10 counting from 11, then its own range at 12.
    if (own.empty() || own.front().first > 0)
        m_ranges.emplace_back(firstPage, DecimalFrom(firstPage + 1));
    for (size_t i = 0; i < own.size(); ++i)
    {
        if (i > 0 && own[i].first == own[i - 1].first)
            continue;
        m_ranges.emplace_back(firstPage + own[i].first, CopyLabel(own[i].second));
    }
}

void MergedPageLabels::Write(NewObjects& objects) const
{
    if (!m_anyLabels)
    {
        objects.Pdf().getRoot().removeKey("/PageLabels");
        return;
    }
    // A range that merely continues the numbering of the one before is left out.
    NumberTreeEntries entries;
    long long previousIndex = -1;
    QPDFObjectHandle previous;
    for (auto range : m_ranges)
    {
        if (previous.isInitialized())
        {
            QPDFObjectHandle style = range.second.getKey("/S");
            QPDFObjectHandle lastStyle = previous.getKey("/S");
            QPDFObjectHandle start = range.second.getKey("/St");
            QPDFObjectHandle lastStart = previous.getKey("/St");
            const long long st = start.isInteger() ? start.getIntValue() : 1;
            const long long lastSt = lastStart.isInteger() ? lastStart.getIntValue() : 1;
            // Unlabelled inputs of 5 and 3 pages give ranges at 0 from 1 and at 5 from 6: 6 - 1
            // equals 5 - 0, so the second is dropped. After a drop, previous is still the last
            // range written.
            if (style.unparse() == lastStyle.unparse() && !range.second.hasKey("/P") && !previous.hasKey("/P")
                && st - lastSt == range.first - previousIndex)
                continue;
        }
        entries.emplace_back(range.first, range.second);
        previousIndex = range.first;
        previous = range.second;
    }
    objects.Pdf().getRoot().replaceKey("/PageLabels", WriteNumberTree(objects, entries));
}
