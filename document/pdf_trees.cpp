// Name trees and number trees read whole and written anew, keys kept byte for byte.
#include "document/pdf_trees.h"

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <set>

#include "document/new_objects.h"

namespace
{
// Leaves and intermediate nodes hold at most this many entries or kids.
constexpr size_t NodeSize = 64;
// Deeper than this a tree is taken to be corrupt.
constexpr int MaxDepth = 64;

// Key is std::string for name trees and long long for number trees; the ReadKey and MakeKey
// overloads are the only code that differs between the two.
template <typename Key>
using Entries = std::vector<std::pair<Key, QPDFObjectHandle>>;

// Returns false and leaves `out` untouched when the key has the wrong type, so the caller can skip
// that pair and read on.
bool ReadKey(QPDFObjectHandle key, std::string* out)
{
    if (!key.isString())
        return false;
    *out = key.getStringValue();
    return true;
}

bool ReadKey(QPDFObjectHandle key, long long* out)
{
    if (!key.isInteger())
        return false;
    *out = key.getIntValue();
    return true;
}

QPDFObjectHandle MakeKey(const std::string& key)
{
    return QPDFObjectHandle::newString(key);
}

QPDFObjectHandle MakeKey(long long key)
{
    return QPDFObjectHandle::newInteger(key);
}

// Walks depth first and appends to `out`, a node's own entries before those of its kids. /Limits
// is not consulted, so wrong limits in a file hide no entries.
template <typename Key>
void ReadNode(QPDFObjectHandle node, const char* leafKey, int depth, std::set<QPDFObjGen>& seen, Entries<Key>& out)
{
    if (!node.isDictionary() || depth > MaxDepth)
        return;
    // An indirect node is read once, which ends loops and keeps a node shared by two parents from
    // being entered twice. Direct nodes have no object number to remember, so only the depth check
    // bounds them.
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second)
        return;
    QPDFObjectHandle items = node.getKey(leafKey);
    if (items.isArray())
    {
        const int n = items.getArrayNItems();
        // Keys and values alternate. A last key without a value is dropped: with 5 items, i takes
        // 0 and 2, and item 4 is ignored.
        for (int i = 0; i + 1 < n; i += 2)
        {
            Key key;
            if (ReadKey(items.getArrayItem(i), &key))
                out.emplace_back(key, items.getArrayItem(i + 1));
        }
    }
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (kids.isArray())
    {
        for (auto& kid : kids.aitems())
            ReadNode(kid, leafKey, depth + 1, seen, out);
    }
}

template <typename Key>
Entries<Key> ReadTree(QPDFObjectHandle root, const char* leafKey)
{
    Entries<Key> out;
    std::set<QPDFObjGen> seen;
    ReadNode(root, leafKey, 0, seen, out);
    return out;
}

template <typename Key>
QPDFObjectHandle WriteTree(NewObjects& objects, Entries<Key> entries, const char* leafKey)
{
    // The sort must be stable: equal keys stay in the order given, so the unique step below keeps
    // the first value of each. Strings compare as unsigned bytes.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  entries.end());

    // Up to 64 entries, or none at all, fit in the root itself, which carries no /Limits.
    if (entries.size() <= NodeSize)
    {
        QPDFObjectHandle items = QPDFObjectHandle::newArray();
        for (auto& entry : entries)
        {
            items.appendItem(MakeKey(entry.first));
            items.appendItem(entry.second);
        }
        QPDFObjectHandle root = QPDFObjectHandle::newDictionary();
        root.replaceKey(leafKey, items);
        return objects.Make(root);
    }

    // Each level is built from the one below it, with the key range of every node.
    struct Node
    {
        QPDFObjectHandle object;
        // The range is kept as plain keys, so a parent's /Limits come from its first and last kid
        // without reading their dictionaries back.
        Key first;
        Key last;
    };
    std::vector<Node> level;
    for (size_t start = 0; start < entries.size(); start += NodeSize)
    {
        const size_t end = std::min(entries.size(), start + NodeSize);
        QPDFObjectHandle items = QPDFObjectHandle::newArray();
        for (size_t i = start; i < end; ++i)
        {
            items.appendItem(MakeKey(entries[i].first));
            items.appendItem(entries[i].second);
        }
        QPDFObjectHandle leaf = QPDFObjectHandle::newDictionary();
        leaf.replaceKey(leafKey, items);
        leaf.replaceKey("/Limits",
                        QPDFObjectHandle::newArray({MakeKey(entries[start].first), MakeKey(entries[end - 1].first)}));
        level.push_back({objects.Make(leaf), entries[start].first, entries[end - 1].first});
    }
    // Adds levels until one root can hold the rest. 5000 entries make 79 leaves, too many for a
    // root, so one round groups them into 2 nodes (64 and 15 kids); 65 entries make 2 leaves and
    // skip the loop.
    while (level.size() > NodeSize)
    {
        std::vector<Node> upper;
        for (size_t start = 0; start < level.size(); start += NodeSize)
        {
            const size_t end = std::min(level.size(), start + NodeSize);
            QPDFObjectHandle kids = QPDFObjectHandle::newArray();
            for (size_t i = start; i < end; ++i)
                kids.appendItem(level[i].object);
            QPDFObjectHandle node = QPDFObjectHandle::newDictionary();
            node.replaceKey("/Kids", kids);
            node.replaceKey("/Limits",
                            QPDFObjectHandle::newArray({MakeKey(level[start].first), MakeKey(level[end - 1].last)}));
            upper.push_back({objects.Make(node), level[start].first, level[end - 1].last});
        }
        level.swap(upper);
    }
    QPDFObjectHandle kids = QPDFObjectHandle::newArray();
    for (auto& node : level)
        kids.appendItem(node.object);
    QPDFObjectHandle root = QPDFObjectHandle::newDictionary();
    root.replaceKey("/Kids", kids);
    return objects.Make(root);
}
} // namespace

NameTreeEntries ReadNameTree(QPDFObjectHandle root)
{
    return ReadTree<std::string>(root, "/Names");
}

NumberTreeEntries ReadNumberTree(QPDFObjectHandle root)
{
    return ReadTree<long long>(root, "/Nums");
}

QPDFObjectHandle WriteNameTree(NewObjects& objects, NameTreeEntries entries)
{
    // WriteTree sorts and trims its own copy; moving hands it this function's by-value parameter
    // without another copy.
    return WriteTree<std::string>(objects, std::move(entries), "/Names");
}

QPDFObjectHandle WriteNumberTree(NewObjects& objects, NumberTreeEntries entries)
{
    return WriteTree<long long>(objects, std::move(entries), "/Nums");
}
