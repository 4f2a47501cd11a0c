// Tagged structure of several inputs in one document, under one document element.
#include "document/structure_merge.h"

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <functional>

#include "document/foreign_objects.h"
#include "document/new_objects.h"

namespace
{
// Deeper structure is taken to be corrupt and is not walked further.
constexpr int MaxDepth = 1000;

// The elements directly under a structure tree root, whose /K may be one dictionary or an array;
// anything else in it is dropped. The handles refer to the input's own objects, so a replaceKey on
// them edits the input.
std::vector<QPDFObjectHandle> TopElements(QPDFObjectHandle root)
{
    std::vector<QPDFObjectHandle> elements;
    QPDFObjectHandle kids = root.getKey("/K");
    if (kids.isDictionary())
        elements.push_back(kids);
    else if (kids.isArray())
    {
        for (auto& kid : kids.aitems())
        {
            if (kid.isDictionary())
                elements.push_back(kid);
        }
    }
    return elements;
}

/// Calls `visit` on every structure element of a tree (not on marked-content or object
/// references), each once.
template <typename Visit>
void ForEachElement(QPDFObjectHandle root, Visit visit)
{
    // Direct objects have no object number to remember, so the "once" is enforced for indirect
    // elements; it also ends a walk through elements that refer back to each other.
    std::set<QPDFObjGen> seen;
    // An explicit stack instead of recursion: deep nesting costs heap rather than call stack. The
    // last kid is visited first, so `visit` must not depend on document order.
    std::vector<std::pair<QPDFObjectHandle, int>> pending;
    for (auto& element : TopElements(root))
        pending.emplace_back(element, 0);
    while (!pending.empty())
    {
        auto [item, depth] = pending.back();
        pending.pop_back();
        if (depth > MaxDepth)
            continue;
        if (item.isArray())
        {
            // Items of an array keep its depth; the depth grows only from an element to its /K, so
            // it counts element levels.
            for (auto& kid : item.aitems())
                pending.emplace_back(kid, depth);
            continue;
        }
        // Marked-content and object reference dictionaries carry no /S, which is how they are told
        // from elements. A missing /K arrives here as null and ends its branch.
        if (!item.isDictionary() || !item.hasKey("/S"))
            continue;
        if (item.isIndirect() && !seen.insert(item.getObjGen()).second)
            continue;
        visit(item);
        pending.emplace_back(item.getKey("/K"), depth + 1);
    }
}

// Appends _1, _2 and so on until `taken` says no. With "/Note_1" taken, "/Note" gives "/Note_2";
// the plain name itself is never tried.
std::string FreeName(const std::string& name, const std::function<bool(const std::string&)>& taken)
{
    std::string candidate;
    int n = 1;
    do
        candidate = name + "_" + std::to_string(n++);
    while (taken(candidate));
    return candidate;
}
} // namespace

// Edits the input in place so that its numbers, roles, classes and IDs no longer clash with those
// of earlier inputs. Collect must follow for the same input before the next Prepare, because
// m_inputOffset and m_pendingClasses describe one input at a time. It must run once per input: a
// second run would shift the numbers again. Whatever was copied out of the input beforehand keeps
// the old numbers.
void StructureMerge::Prepare(QPDF& input)
{
    const bool first = m_inputs++ == 0;
    // Only the first input can set the document language. If it has none, m_language stays unset,
    // and later inputs state their language on their own elements.
    QPDFObjectHandle language = input.getRoot().getKey("/Lang");
    if (first && language.isString())
        m_language = language.getStringValue();

    QPDFObjectHandle root = input.getRoot().getKey("/StructTreeRoot");
    // Cleared before the early return, so that an untagged input never inherits classes left from
    // the one before.
    m_pendingClasses.clear();
    if (!root.isDictionary())
    {
        // Numbers without a tree of their own would point into another input's tree.
        for (QPDFObjectHandle page : input.getAllPages())
        {
            page.removeKey("/StructParents");
            QPDFObjectHandle annotations = page.getKey("/Annots");
            if (annotations.isArray())
            {
                for (auto& annotation : annotations.aitems())
                {
                    if (annotation.isDictionary())
                        annotation.removeKey("/StructParent");
                }
            }
        }
        return;
    }

    // Numbers of the parent tree: the input's own, moved past everything merged so far.
    long long inputNextKey = 0;
    // One past the highest key in use, or the declared next key if that is larger. With keys 0 to
    // 4 and a declared 7, the input reserves 7 numbers; if m_nextKey was 10, its offset is 10 and
    // m_nextKey becomes 17.
    for (auto& entry : ReadNumberTree(root.getKey("/ParentTree")))
        inputNextKey = std::max(inputNextKey, entry.first + 1);
    QPDFObjectHandle declaredNext = root.getKey("/ParentTreeNextKey");
    if (declaredNext.isInteger())
        inputNextKey = std::max(inputNextKey, declaredNext.getIntValue());
    m_inputOffset = m_nextKey;
    m_nextKey += inputNextKey;
    if (m_inputOffset > 0)
    {
        // Pages, annotations and XObjects can all hold such numbers, so every dictionary is looked
        // at, not just the pages. The input's /ParentTree keeps its old keys here; Collect adds
        // the same offset to them, and the two must stay in step.
        ForEachDictionary(input, [&](QPDFObjectHandle dict) {
            for (const char* key : {"/StructParents", "/StructParent"})
            {
                QPDFObjectHandle number = dict.getKey(key);
                if (number.isInteger())
                    dict.replaceKey(key, QPDFObjectHandle::newInteger(number.getIntValue() + m_inputOffset));
            }
        });
    }

    // Role map: a custom type mapped to another standard type than before is renamed.
    std::map<std::string, std::string> roleRenames;
    QPDFObjectHandle roles = root.getKey("/RoleMap");
    if (roles.isDictionary())
    {
        // All renames are gathered before any role is stored, since a role may map to another
        // custom role that is renamed only later in this loop.
        for (auto& entry : roles.ditems())
        {
            if (!entry.second.isName())
                continue;
            auto known = m_roles.find(entry.first);
            if (known != m_roles.end() && known->second != entry.second.getName())
            {
                // A new name must be free among the merged roles and in this input's own map, or
                // it would take over a type the input already uses.
                roleRenames.emplace(entry.first, FreeName(entry.first, [&](const std::string& name) {
                                        return m_roles.count(name) > 0 || roles.hasKey(name);
                                    }));
            }
        }
        for (auto& entry : roles.ditems())
        {
            if (!entry.second.isName())
                continue;
            auto renamed = roleRenames.find(entry.first);
            auto target = roleRenames.find(entry.second.getName());
            // Both sides are translated. If /Note already maps to /P and this input maps /Note to
            // /Span and /Foot to /Note, then /Note_1 to /Span and /Foot to /Note_1 are added. For
            // a name already in m_roles, emplace leaves the entry as it is.
            m_roles.emplace(renamed == roleRenames.end() ? entry.first : renamed->second,
                            target == roleRenames.end() ? entry.second.getName() : target->second);
        }
    }

    // Class map: a class another input defines differently is renamed.
    std::map<std::string, std::string> classRenames;
    QPDFObjectHandle classes = root.getKey("/ClassMap");
    if (classes.isDictionary())
    {
        std::set<std::string> pendingNames;
        for (auto& entry : classes.ditems())
        {
            // Class definitions are compared by their written-out text, with a reference to the
            // definition itself resolved first.
            const std::string text = entry.second.unparseResolved();
            auto known = m_classes.find(entry.first);
            std::string name = entry.first;
            if (known != m_classes.end())
            {
                // Same name and same text: the class already merged serves this input too, so
                // nothing is added or renamed.
                if (known->second.second == text)
                    continue;
                // Names chosen earlier in this loop are not in m_classes until Collect runs, so
                // pendingNames has to be asked as well.
                name = FreeName(entry.first, [&](const std::string& candidate) {
                    return m_classes.count(candidate) > 0 || classes.hasKey(candidate)
                           || pendingNames.count(candidate) > 0;
                });
                classRenames.emplace(entry.first, name);
            }
            pendingNames.insert(name);
            // Still the input's object under its final name; the copy is made in Collect, where
            // the result document is at hand.
            m_pendingClasses.emplace_back(name, entry.second);
        }
    }

    if (!roleRenames.empty() || !classRenames.empty())
    {
        // The elements must follow the renamed map entries, or they would pick up the role or
        // class of an earlier input. Without renames the walk over the whole tree is spared.
        ForEachElement(root, [&](QPDFObjectHandle element) {
            QPDFObjectHandle type = element.getKey("/S");
            if (type.isName())
            {
                auto renamed = roleRenames.find(type.getName());
                if (renamed != roleRenames.end())
                    element.replaceKey("/S", QPDFObjectHandle::newName(renamed->second));
            }
            QPDFObjectHandle elementClasses = element.getKey("/C");
            if (elementClasses.isName())
            {
                auto renamed = classRenames.find(elementClasses.getName());
                if (renamed != classRenames.end())
                    element.replaceKey("/C", QPDFObjectHandle::newName(renamed->second));
            }
            else if (elementClasses.isArray())
            {
                // An array in /C may mix class names with revision numbers; items that are not
                // renamed names are carried over unchanged and in place, so each number still
                // follows its class.
                QPDFObjectHandle renamedClasses = QPDFObjectHandle::newArray();
                for (auto& item : elementClasses.aitems())
                {
                    auto renamed = item.isName() ? classRenames.find(item.getName()) : classRenames.end();
                    renamedClasses.appendItem(
                        renamed == classRenames.end() ? item : QPDFObjectHandle::newName(renamed->second));
                }
                element.replaceKey("/C", renamedClasses);
            }
        });
    }

    // Element IDs must stay unique across the document.
    NameTreeEntries ids = ReadNameTree(root.getKey("/IDTree"));
    if (!ids.empty())
    {
        // All original IDs of this input are known before the first rename, so a new ID cannot
        // take one that comes later in the list.
        std::set<std::string> own;
        for (auto& entry : ids)
            own.insert(entry.first);
        QPDFObjectHandle items = QPDFObjectHandle::newArray();
        for (auto& entry : ids)
        {
            std::string id = entry.first;
            if (m_idsUsed.count(id))
            {
                // If "n1" is used by an earlier input and this one also owns "n1-2", the search
                // passes over that and settles on "n1-3".
                for (int n = 2;; ++n)
                {
                    id = ChangeTextKey(entry.first,
                                       [n](const std::string& text) { return text + "-" + std::to_string(n); });
                    if (!m_idsUsed.count(id) && !own.count(id))
                        break;
                }
                // The element's own /ID has to change along with its entry in the tree, as both
                // name the same element.
                if (entry.second.isDictionary())
                    entry.second.replaceKey("/ID", QPDFObjectHandle::newString(id));
            }
            m_idsUsed.insert(id);
            items.appendItem(QPDFObjectHandle::newString(id));
            items.appendItem(entry.second);
        }
        // A single node replaces the input's tree, whatever its depth was; Collect reads the
        // changed IDs back from it.
        QPDFObjectHandle flat = QPDFObjectHandle::newDictionary();
        flat.replaceKey("/Names", items);
        root.replaceKey("/IDTree", flat);
    }

    // A later input in another language says so on its own elements.
    if (!first && language.isString() && (!m_language || *m_language != language.getStringValue()))
    {
        // Setting the top elements is enough, because elements below inherit the language. An
        // element that already states one keeps it.
        for (auto& element : TopElements(root))
        {
            if (!element.hasKey("/Lang"))
                element.replaceKey("/Lang", QPDFObjectHandle::newString(language.getStringValue()));
        }
    }
}

// Copies what Prepare made free of clashes into the result and gathers it in members; nothing is
// linked to the result's catalog until Write.
void StructureMerge::Collect(QPDF& result, QPDF& input)
{
    // One input with a flag set is enough to set it for the whole document, even if that input has
    // no structure tree.
    QPDFObjectHandle markInfo = input.getRoot().getKey("/MarkInfo");
    if (markInfo.isDictionary())
    {
        if (markInfo.getKey("/Marked").isBool() && markInfo.getKey("/Marked").getBoolValue())
            m_marked = true;
        if (markInfo.getKey("/Suspects").isBool() && markInfo.getKey("/Suspects").getBoolValue())
            m_suspects = true;
    }
    QPDFObjectHandle root = input.getRoot().getKey("/StructTreeRoot");
    if (!root.isDictionary())
        return;
    m_tagged = true;
    // The copies still need a new parent; Write sets their /P once the common document element
    // exists.
    for (auto& element : TopElements(root))
        m_kids.push_back(CopyForeign(result, input, element));
    // Adds the offset Prepare gave to /StructParents and /StructParent: a page numbered 3 with
    // offset 10 now says 13, and its entry moves to key 13 here.
    for (auto& entry : ReadNumberTree(root.getKey("/ParentTree")))
        m_parentTree.emplace_back(entry.first + m_inputOffset, CopyForeign(result, input, entry.second));
    for (auto& entry : m_pendingClasses)
    {
        // Taken from the input's object, not the copy, as this is the text Prepare compares with
        // the classes of later inputs.
        const std::string text = entry.second.unparseResolved();
        m_classes.emplace(entry.first, std::make_pair(CopyForeign(result, input, entry.second), text));
    }
    m_pendingClasses.clear();
    for (auto& entry : ReadNameTree(root.getKey("/IDTree")))
        m_ids.emplace_back(entry.first, CopyForeign(result, input, entry.second));
    QPDFObjectHandle namespaces = root.getKey("/Namespaces");
    if (namespaces.isArray())
    {
        // Added per input without merging equal ones, since elements refer to their namespace by
        // object.
        for (auto& item : namespaces.aitems())
            m_namespaces.push_back(CopyForeign(result, input, item));
    }
}

// Builds the one tree from everything collected, so it belongs after the last Collect. Language
// and mark flags are written even when no input had a structure tree.
void StructureMerge::Write(QPDF& result)
{
    if (m_language)
        result.getRoot().replaceKey("/Lang", QPDFObjectHandle::newString(*m_language));
    if (m_marked || m_suspects)
    {
        QPDFObjectHandle markInfo = QPDFObjectHandle::newDictionary();
        if (m_marked)
            markInfo.replaceKey("/Marked", QPDFObjectHandle::newBool(true));
        if (m_suspects)
            markInfo.replaceKey("/Suspects", QPDFObjectHandle::newBool(true));
        result.getRoot().replaceKey("/MarkInfo", markInfo);
    }
    if (!m_tagged)
        return;

    QPDFObjectHandle root = result.makeIndirectObject(QPDFObjectHandle::newDictionary());
    root.replaceKey("/Type", QPDFObjectHandle::newName("/StructTreeRoot"));
    QPDFObjectHandle document = result.makeIndirectObject(QPDFObjectHandle::newDictionary());
    document.replaceKey("/Type", QPDFObjectHandle::newName("/StructElem"));
    document.replaceKey("/S", QPDFObjectHandle::newName("/Document"));
    document.replaceKey("/P", root);
    // Former top elements become children of the new /Document element. The handles share the
    // copied objects, so this changes the elements themselves, and /P and /K agree in both
    // directions.
    for (auto& kid : m_kids)
        kid.replaceKey("/P", document);
    document.replaceKey("/K", QPDFObjectHandle::newArray(m_kids));
    root.replaceKey("/K", document);
    NewObjects objects(result);
    root.replaceKey("/ParentTree", WriteNumberTree(objects, m_parentTree));
    // m_nextKey is the sum of the ranges reserved by all inputs, hence above every key in the
    // merged parent tree.
    root.replaceKey("/ParentTreeNextKey", QPDFObjectHandle::newInteger(m_nextKey));
    if (!m_roles.empty())
    {
        QPDFObjectHandle roles = QPDFObjectHandle::newDictionary();
        for (auto& entry : m_roles)
            roles.replaceKey(entry.first, QPDFObjectHandle::newName(entry.second));
        root.replaceKey("/RoleMap", roles);
    }
    if (!m_classes.empty())
    {
        QPDFObjectHandle classes = QPDFObjectHandle::newDictionary();
        for (auto& entry : m_classes)
            classes.replaceKey(entry.first, entry.second.first);
        root.replaceKey("/ClassMap", classes);
    }
    if (!m_ids.empty())
        root.replaceKey("/IDTree", WriteNameTree(objects, m_ids));
    if (!m_namespaces.empty())
        root.replaceKey("/Namespaces", QPDFObjectHandle::newArray(m_namespaces));
    // Linked in last: if building the tree throws, the catalog's /StructTreeRoot is left untouched
    // rather than pointing to a half-built one.
    result.getRoot().replaceKey("/StructTreeRoot", root);
}
