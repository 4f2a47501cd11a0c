// One name tree of the /Names dictionary (document scripts, attachments) merged by name.
#include "document/named_entries.h"

#include <qpdf/QPDF.hh>

#include "document/foreign_objects.h"
#include "document/new_objects.h"

namespace
{
/// "notes.txt" with a suffix becomes "notes-2.txt"; a name without extension takes it at the end.
std::string WithSuffix(const std::string& name, const std::string& suffix)
{
    // An extension is the last dot and at most seven characters after it; a longer tail, or a dot
    // in first place, does not count. So ".profile" becomes ".profile-2".
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.size() - dot > 8)
        return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

/// Gives an attachment's file specification the new name where it showed the old one.
void RenameFileSpecification(QPDFObjectHandle fileSpec, const std::string& oldName, const std::string& newName)
{
    if (!fileSpec.isDictionary())
        return;
    for (const char* key : {"/UF", "/F"})
    {
        QPDFObjectHandle value = fileSpec.getKey(key);
        // Compared both as decoded text and as raw bytes. A key showing some other name is left as
        // it is.
        if (value.isString() && (value.getUTF8Value() == oldName || value.getStringValue() == oldName))
            fileSpec.replaceKey(key, QPDFObjectHandle::newUnicodeString(newName));
    }
}
} // namespace

void NamedEntries::Collect(QPDF& result, QPDF& input, size_t inputNumber)
{
    QPDFObjectHandle names = input.getRoot().getKey("/Names");
    if (!names.isDictionary())
        return;
    const NameTreeEntries own = ReadNameTree(names.getKey(m_key));
    // All of this input's names are known before the first rename, so a new name cannot take one
    // that a later entry of the same input still needs.
    std::set<std::string> ownNames;
    for (auto& entry : own)
        ownNames.insert(entry.first);
    for (auto& entry : own)
    {
        QPDFObjectHandle value = CopyForeign(result, input, entry.second);
        std::string name = entry.first;
        if (m_used.count(name))
        {
            const std::string number = "-" + std::to_string(inputNumber);
            std::string renamed =
                ChangeTextKey(name, [&](const std::string& text) { return WithSuffix(text, number); });
            // Each try starts again from the original name. For input 3, "notes.txt" becomes
            // "notes-3.txt", then "notes-3-2.txt", then "notes-3-3.txt", until neither the result
            // nor this input uses it.
            for (int n = 2; m_used.count(renamed) || ownNames.count(renamed); ++n)
            {
                renamed = ChangeTextKey(name, [&](const std::string& text) {
                    return WithSuffix(text, number + "-" + std::to_string(n));
                });
            }
            // A viewer shows the specification's own names as text.
            RenameFileSpecification(value, QPDFObjectHandle::newString(name).getUTF8Value(),
                                    QPDFObjectHandle::newString(renamed).getUTF8Value());
            name = renamed;
        }
        m_used.insert(name);
        m_entries.emplace_back(name, value);
    }
}

void NamedEntries::Write(QPDF& result)
{
    if (m_entries.empty())
        return;
    // An existing /Names dictionary is kept and only the tree under `m_key` is replaced, so
    // several NamedEntries with different keys can write to one document.
    QPDFObjectHandle names = result.getRoot().getKey("/Names");
    if (!names.isDictionary())
        names = result.getRoot().replaceKeyAndGetNew("/Names", QPDFObjectHandle::newDictionary());
    NewObjects objects(result);
    names.replaceKey(m_key, WriteNameTree(objects, m_entries));
}
