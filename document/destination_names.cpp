// Named destinations of several inputs in one document; a name two inputs use is renamed.
#include "document/destination_names.h"

#include <qpdf/QPDF.hh>

#include "document/foreign_objects.h"
#include "document/new_objects.h"
#include "document/pdf_trees.h"

namespace
{
// Both callers hand the result straight to ReadNameTree, so a catalog without a /Names dictionary
// gives them a null object instead of a tree.
QPDFObjectHandle TreeRoot(QPDF& pdf)
{
    QPDFObjectHandle names = pdf.getRoot().getKey("/Names");
    return names.isDictionary() ? names.getKey("/Dests") : QPDFObjectHandle::newNull();
}

/// The same kind of object (name or string) as `old`, holding `text`.
QPDFObjectHandle LikeOld(QPDFObjectHandle old, const std::string& text)
{
    // The kind matters: a name is looked up in the catalog's /Dests dictionary, a string in the
    // /Names tree.
    return old.isName() ? QPDFObjectHandle::newName("/" + text) : QPDFObjectHandle::newString(text);
}

/// Rewrites a destination given by name, when its name is renamed.
void RenameReference(QPDFObjectHandle holder, const char* key, const std::map<std::string, std::string>& renames)
{
    QPDFObjectHandle value = holder.getKey(key);
    std::string text;
    if (!NameOrStringText(value, &text))
        return;
    auto found = renames.find(text);
    if (found != renames.end())
        holder.replaceKey(key, LikeOld(value, found->second));
}
} // namespace

// Works in two steps: it first settles the new names against those of earlier inputs, then
// rewrites the input's tables and references in memory, so that what is copied from it afterwards
// already carries the final names.
void DestinationNames::Prepare(QPDF& input, size_t inputNumber)
{
    // A set, so a name found in both tables is settled once and gets the same new name in each.
    std::set<std::string> own;
    QPDFObjectHandle dictionary = input.getRoot().getKey("/Dests");
    if (dictionary.isDictionary())
    {
        // The slash is dropped so that dictionary keys compare equal to the tree's strings.
        for (auto& key : dictionary.getKeys())
            own.insert(key.substr(1));
    }
    const NameTreeEntries tree = ReadNameTree(TreeRoot(input));
    for (auto& entry : tree)
        own.insert(entry.first);

    std::map<std::string, std::string> renames;
    for (auto& name : own)
    {
        if (!m_used.count(name))
            continue;
        const std::string number = "-" + std::to_string(inputNumber);
        auto append = [](const std::string& suffix) {
            return [suffix](const std::string& text) { return text + suffix; };
        };
        std::string renamed = ChangeTextKey(name, append(number));
        // A suffixed name may itself be taken, by an earlier input or by this one. For input 3, a
        // used "intro" becomes "intro-3", or if that exists "intro-3-2", then "intro-3-3".
        for (int n = 2; m_used.count(renamed) || own.count(renamed); ++n)
            renamed = ChangeTextKey(name, append(number + "-" + std::to_string(n)));
        renames.emplace(name, renamed);
    }
    // Names are registered only after the loop above, or the input's own names would count as
    // clashes. This comes before the early return because later inputs must also avoid names that
    // were kept.
    for (auto& name : own)
    {
        auto found = renames.find(name);
        m_used.insert(found == renames.end() ? name : found->second);
    }
    if (renames.empty())
        return;
    m_renamed += renames.size();

    // The input's own tables first, then every place that goes to a destination by name.
    if (dictionary.isDictionary())
    {
        QPDFObjectHandle renamedDictionary = QPDFObjectHandle::newDictionary();
        for (auto& entry : dictionary.ditems())
        {
            auto found = renames.find(entry.first.substr(1));
            renamedDictionary.replaceKey(found == renames.end() ? entry.first : "/" + found->second, entry.second);
        }
        input.getRoot().replaceKey("/Dests", renamedDictionary);
    }
    if (!tree.empty())
    {
        QPDFObjectHandle items = QPDFObjectHandle::newArray();
        for (auto& entry : tree)
        {
            auto found = renames.find(entry.first);
            items.appendItem(QPDFObjectHandle::newString(found == renames.end() ? entry.first : found->second));
            items.appendItem(entry.second);
        }
        // One flat node replaces the whole tree. Its order after renaming does not matter here, as
        // Collect puts the entries into a sorted map.
        QPDFObjectHandle flat = QPDFObjectHandle::newDictionary();
        flat.replaceKey("/Names", items);
        input.getRoot().getKey("/Names").replaceKey("/Dests", flat);
    }
    ForEachDictionary(input, [&](QPDFObjectHandle dict) {
        if (dict.hasKey("/Dest"))
            RenameReference(dict, "/Dest", renames);
        // Only /GoTo actions are touched: the /D of a /GoToR action names a destination in another
        // file.
        QPDFObjectHandle type = dict.getKey("/S");
        if (type.isName() && type.getName() == "/GoTo")
            RenameReference(dict, "/D", renames);
    });
}

// Reads the tables as Prepare left them, so the keys need no further mapping; emplace keeps the
// entry already there if a key comes again.
void DestinationNames::Collect(QPDF& result, QPDF& input)
{
    QPDFObjectHandle dictionary = input.getRoot().getKey("/Dests");
    if (dictionary.isDictionary())
    {
        for (auto& entry : dictionary.ditems())
            m_dictionary.emplace(entry.first, CopyForeign(result, input, entry.second));
    }
    for (auto& entry : ReadNameTree(TreeRoot(input)))
        m_tree.emplace(entry.first, CopyForeign(result, input, entry.second));
}

void DestinationNames::Write(QPDF& result)
{
    if (!m_dictionary.empty())
    {
        QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
        for (auto& entry : m_dictionary)
            dictionary.replaceKey(entry.first, entry.second);
        result.getRoot().replaceKey("/Dests", result.makeIndirectObject(dictionary));
    }
    if (!m_tree.empty())
    {
        // The map hands over its entries sorted by key, the order a name tree's lookup relies on.
        NameTreeEntries entries(m_tree.begin(), m_tree.end());
        NewObjects objects(result);
        QPDFObjectHandle names = result.getRoot().getKey("/Names");
        // An existing /Names dictionary is extended, not replaced, because it also holds other
        // trees, such as scripts and attachments.
        if (!names.isDictionary())
            names = result.getRoot().replaceKeyAndGetNew("/Names", QPDFObjectHandle::newDictionary());
        names.replaceKey("/Dests", WriteNameTree(objects, std::move(entries)));
    }
}
