// The bookmarks (outline) of a merged document: every input's tree, or one entry per input.
#include "document/merged_outline.h"

#include <qpdf/QPDF.hh>

#include <map>
#include <set>

#include "document/foreign_objects.h"
#include "document/new_objects.h"
#include "document/pdf_trees.h"

namespace
{
// A deeper tree is taken to be corrupt; below this depth it is counted, past it cut.
constexpr int MaxDepth = 500;

// Works bottom up and returns how many entries show below `node` when it is open: one for each
// child, plus the child's own result when that child is open. A child with three closed children
// below it gets /Count 3 and adds 4 if it was open, or gets -3 and adds 1 if it was closed.
long long CountVisible(QPDFObjectHandle node, int depth, std::set<QPDFObjGen>& seen)
{
    long long visible = 0;
    for (auto& child : OutlineChildren(node))
    {
        // `seen` spans the whole walk, not one level, so an entry reached a second time through
        // another parent is neither counted again nor descended into. This also ends a cycle that
        // leads back to an ancestor.
        if (child.isIndirect() && !seen.insert(child.getObjGen()).second)
            continue;
        ++visible;
        if (depth >= MaxDepth)
        {
            // The entry itself stays and counts as one, but loses its subtree. Without its links
            // it must not keep a /Count either.
            child.removeKey("/First");
            child.removeKey("/Last");
            child.removeKey("/Count");
            continue;
        }
        // The old sign has to be read before the new count overwrites it. Only a positive integer
        // means open; a missing, zero or negative count means closed.
        const bool open = child.getKey("/Count").isInteger() && child.getKey("/Count").getIntValue() > 0;
        const long long below = CountVisible(child, depth + 1, seen);
        if (below == 0)
            child.removeKey("/Count");
        else
            child.replaceKey("/Count", QPDFObjectHandle::newInteger(open ? below : -below));
        if (open)
            visible += below;
    }
    return visible;
}

/// The destination of an outline entry as an explicit one, following a name through the
/// document's named destinations; null when there is none.
QPDFObjectHandle ExplicitDestination(QPDFObjectHandle item, const std::map<std::string, QPDFObjectHandle>& names)
{
    QPDFObjectHandle destination = item.getKey("/Dest");
    // The action is consulted only when the entry has no /Dest of its own, and only a /GoTo action
    // gives a destination.
    if (destination.isNull())
    {
        QPDFObjectHandle action = item.getKey("/A");
        if (action.isDictionary() && action.getKey("/S").isName() && action.getKey("/S").getName() == "/GoTo")
            destination = action.getKey("/D");
    }
    std::string name;
    if (NameOrStringText(destination, &name))
    {
        // One lookup only: a name that leads to another name ends as null at the final array test.
        auto found = names.find(name);
        destination = found == names.end() ? QPDFObjectHandle::newNull() : found->second;
    }
    // A destination may be wrapped in a dictionary that holds the array under /D.
    if (destination.isDictionary())
        destination = destination.getKey("/D");
    return destination.isArray() ? destination : QPDFObjectHandle::newNull();
}

// Collects both places a PDF keeps named destinations: the catalog's /Dests dictionary and the
// /Dests name tree under /Names. Since emplace keeps what is there, the catalog's dictionary wins
// when both define a name.
std::map<std::string, QPDFObjectHandle> NamedDestinations(QPDF& pdf)
{
    std::map<std::string, QPDFObjectHandle> names;
    QPDFObjectHandle dests = pdf.getRoot().getKey("/Dests");
    if (dests.isDictionary())
    {
        // Dictionary keys carry a slash and name tree keys do not, so "/intro" is stored as
        // "intro" to share one map.
        for (auto& entry : dests.ditems())
            names.emplace(entry.first.substr(1), entry.second);
    }
    QPDFObjectHandle tree = pdf.getRoot().getKey("/Names");
    if (tree.isDictionary())
    {
        for (auto& entry : ReadNameTree(tree.getKey("/Dests")))
            names.emplace(entry.first, entry.second);
    }
    return names;
}
} // namespace

// The new entry has no /Count, which makes RecountOutline treat it as closed once it has children.
QPDFObjectHandle MakeOutlineEntry(NewObjects& objects, const std::string& title, QPDFObjectHandle page)
{
    QPDFObjectHandle item = QPDFObjectHandle::newDictionary();
    item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
    // A page reference is taken as it is: looking inside would parse the page.
    if (page.isInitialized() && (page.isIndirect() || page.isDictionary()))
    {
        // The three nulls after /XYZ stand for left, top and zoom, and leave the viewer's current
        // values unchanged.
        item.replaceKey("/Dest", QPDFObjectHandle::newArray({page, QPDFObjectHandle::newName("/XYZ"),
                                                             QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull(),
                                                             QPDFObjectHandle::newNull()}));
    }
    return objects.Make(item);
}

// Relinks `item` with its whole subtree but leaves every /Count alone, so RecountOutline must run
// after the last append. The item's old /Next is lost here: whoever moves a chain has to gather it
// with OutlineChildren first.
void AppendOutlineChild(QPDFObjectHandle parent, QPDFObjectHandle item)
{
    item.replaceKey("/Parent", parent);
    item.removeKey("/Next");
    QPDFObjectHandle last = parent.getKey("/Last");
    // Unless both ends of the chain are dictionaries, the parent is treated as childless and the
    // item becomes its first and last child.
    if (last.isDictionary() && parent.getKey("/First").isDictionary())
    {
        last.replaceKey("/Next", item);
        item.replaceKey("/Prev", last);
    }
    else
    {
        item.removeKey("/Prev");
        parent.replaceKey("/First", item);
    }
    parent.replaceKey("/Last", item);
}

std::vector<QPDFObjectHandle> OutlineChildren(QPDFObjectHandle node)
{
    std::vector<QPDFObjectHandle> children;
    std::set<QPDFObjGen> seen;
    for (QPDFObjectHandle item = node.getKey("/First"); item.isDictionary(); item = item.getKey("/Next"))
    {
        // A /Next pointing back into the chain would otherwise loop for ever.
        if (item.isIndirect() && !seen.insert(item.getObjGen()).second)
            break;
        children.push_back(item);
    }
    return children;
}

// A root has no closed state, so its count is positive, or absent when nothing hangs below it.
void RecountOutline(QPDFObjectHandle root)
{
    std::set<QPDFObjGen> seen;
    const long long visible = CountVisible(root, 0, seen);
    if (visible == 0)
        root.removeKey("/Count");
    else
        root.replaceKey("/Count", QPDFObjectHandle::newInteger(visible));
}

void MergedOutline::Add(QPDF& result, QPDFObjectHandle copiedRoot, const std::string& title, QPDFObjectHandle firstPage)
{
    // The root is made on the first call even if that input has no bookmarks. It is indirect
    // because the top-level entries point back to it through /Parent.
    if (!m_root.isInitialized())
    {
        m_root = QPDFObjectHandle::newDictionary();
        m_root.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
        m_root = result.makeIndirectObject(m_root);
    }
    QPDFObjectHandle parent = m_root;
    if (m_entryPerFile)
    {
        NewObjects objects(result);
        parent = MakeOutlineEntry(objects, title, firstPage);
        AppendOutlineChild(m_root, parent);
    }
    if (copiedRoot.isInitialized() && copiedRoot.isDictionary())
    {
        for (auto& item : OutlineChildren(copiedRoot))
            AppendOutlineChild(parent, item);
    }
}

void MergedOutline::Write(QPDF& result)
{
    // A root without /First has no entries. Any /Outlines the result already carries is then
    // removed as well.
    if (!m_root.isInitialized() || !m_root.getKey("/First").isDictionary())
    {
        result.getRoot().removeKey("/Outlines");
        return;
    }
    RecountOutline(m_root);
    result.getRoot().replaceKey("/Outlines", m_root);
}

void GroupOutlineByFile(NewObjects& objects, const std::vector<QPDFObjectHandle>& pages,
                        const std::vector<FileOutlineEntry>& files)
{
    QPDF& result = objects.Pdf();
    std::map<QPDFObjGen, long long> pageIndex;
    // A page listed twice keeps its first index.
    for (size_t i = 0; i < pages.size(); ++i)
        pageIndex.emplace(pages[i].getObjGen(), static_cast<long long>(i));

    QPDFObjectHandle oldRoot = result.getRoot().getKey("/Outlines");
    std::vector<QPDFObjectHandle> items;
    if (oldRoot.isDictionary())
        items = OutlineChildren(oldRoot);
    const auto names = NamedDestinations(result);

    QPDFObjectHandle root = QPDFObjectHandle::newDictionary();
    root.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
    root = objects.Make(root);
    std::vector<QPDFObjectHandle> entries;
    for (auto& file : files)
    {
        // A negative or too large index gives the file an entry without a destination.
        const bool hasPage = file.firstPage >= 0 && file.firstPage < static_cast<long long>(pages.size());
        QPDFObjectHandle entry =
            MakeOutlineEntry(objects, file.title,
                             hasPage ? pages[static_cast<size_t>(file.firstPage)] : QPDFObjectHandle());
        AppendOutlineChild(root, entry);
        // Kept parallel to `files`: entries[i] belongs to files[i], which the move below relies
        // on.
        entries.push_back(entry);
    }
    // Without files there is no entry to move bookmarks under, so the document's /Outlines stays
    // as it was.
    if (entries.empty())
        return;

    // Carried from one item to the next, so an item without a known page follows its predecessor;
    // at the very start it goes to the first file.
    size_t owner = 0;
    for (auto& item : items)
    {
        QPDFObjectHandle destination = ExplicitDestination(item, names);
        if (destination.isArray() && destination.getArrayNItems() > 0)
        {
            QPDFObjectHandle page = destination.getArrayItem(0);
            auto found = page.isIndirect() ? pageIndex.find(page.getObjGen()) : pageIndex.end();
            if (found != pageIndex.end())
            {
                owner = 0;
                // The last file starting at or before the page wins, which relies on `files` being
                // in page order. With files starting at 0, 4 and 9, page 5 belongs to the second;
                // files without pages are skipped.
                for (size_t i = 0; i < files.size(); ++i)
                {
                    if (files[i].firstPage >= 0 && files[i].firstPage <= found->second)
                        owner = i;
                }
            }
        }
        AppendOutlineChild(entries[owner], item);
    }
    RecountOutline(root);
    result.getRoot().replaceKey("/Outlines", root);
}
