// Page labels of several inputs, each shifted to where its pages land in one document.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <vector>

class NewObjects;
class QPDF;

/// Builds the page labels of a merged document from its inputs' labels. Each input's
/// ranges move to where its pages landed; an input without labels (or pages before its
/// first range) is numbered with the merged document's own page numbers, as a viewer
/// would number them without labels. When no input has labels the result has none.
class MergedPageLabels
{
public:
    /// Adds an input whose `pages` pages start at page index `firstPage` (from 0) of the
    /// result. `input` may be null for one without labels (PostScript). Ranges that
    /// begin past the input's last page are ignored.
    void Add(QPDF* input, long long firstPage, long long pages);
    /// True when some input had labels.
    bool HasLabels() const { return m_anyLabels; }
    /// Writes /PageLabels into the result, or removes it when no input had labels.
    void Write(NewObjects& result) const;

private:
    /// Number-tree pairs: page index, label dictionary (direct, owned by no file).
    std::vector<std::pair<long long, QPDFObjectHandle>> m_ranges;
    bool m_anyLabels = false;
};
