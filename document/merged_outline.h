// The bookmarks (outline) of a merged document: every input's tree, or one entry per input.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <vector>

class NewObjects;
class QPDF;

/// Builds the outline of a merged document from the inputs' outlines, in list order.
/// With an entry per file each input's whole tree hangs, closed, under one entry titled
/// for the file and pointing at its first page; otherwise the trees follow each other.
class MergedOutline
{
public:
    explicit MergedOutline(bool entryPerFile) : m_entryPerFile(entryPerFile) {}

    /// Adds one input: `copiedRoot` is the copy in `result` of its /Outlines dictionary
    /// (null when it has none), `title` (UTF-8) names its entry and `firstPage` is the
    /// page object of the result where its pages begin.
    void Add(QPDF& result, QPDFObjectHandle copiedRoot, const std::string& title, QPDFObjectHandle firstPage);
    /// Writes /Outlines into the result with every count set; none when it stayed empty.
    void Write(QPDF& result);

private:
    bool m_entryPerFile;
    QPDFObjectHandle m_root;
};

/// Where an input's pages begin in a merged document, for its bookmark.
struct FileOutlineEntry
{
    /// UTF-8.
    std::string title;
    /// Index of its first page in the result, from 0; negative for a file without pages.
    long long firstPage = 0;
};

/// Rebuilds an existing outline with one top-level entry per file, in order, each
/// pointing at the file's first page and closed. Every top-level entry of the old
/// outline moves under the entry of the file whose pages hold its destination (explicit
/// or named); an entry without one stays with the entry before it.
void GroupOutlineByFile(NewObjects& objects, const std::vector<QPDFObjectHandle>& pages,
                        const std::vector<FileOutlineEntry>& files);

/// A new outline entry with a title (UTF-8) pointing at a page, or at nothing when
/// `page` is null.
QPDFObjectHandle MakeOutlineEntry(NewObjects& objects, const std::string& title, QPDFObjectHandle page);

/// Hangs `item` under `parent` as its last child.
void AppendOutlineChild(QPDFObjectHandle parent, QPDFObjectHandle item);

/// The children of an outline node (or the top-level entries of an outline root), in order.
std::vector<QPDFObjectHandle> OutlineChildren(QPDFObjectHandle node);

/// Sets every /Count below and at an outline root from what the tree holds, keeping each
/// entry open or closed as it was (an entry without a count is closed).
void RecountOutline(QPDFObjectHandle root);
