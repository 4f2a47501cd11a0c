// One name tree of the /Names dictionary (document scripts, attachments) merged by name.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <set>
#include <string>

#include "document/pdf_trees.h"

class QPDF;

/// Merges one tree of the /Names dictionary across inputs, such as /JavaScript or
/// /EmbeddedFiles. A name an earlier input already uses gets a number in the later
/// one: "name-2" (before the extension of a file name: "notes-2.txt"). For attachments
/// the file specification's own names follow, so a viewer shows the new name too.
class NamedEntries
{
public:
    /// `key` names the tree in /Names, with its slash.
    explicit NamedEntries(std::string key) : m_key(std::move(key)) {}

    /// After an input's pages are copied: brings its entries into the result.
    void Collect(QPDF& result, QPDF& input, size_t inputNumber);
    /// Writes the merged tree into the result's /Names; nothing when it stayed empty.
    void Write(QPDF& result);

private:
    std::string m_key;
    std::set<std::string> m_used;
    NameTreeEntries m_entries;
};
