// Tagged structure of several inputs in one document, under one document element.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document/pdf_trees.h"

class QPDF;

/// Merges the inputs' structure trees, so a tagged input stays tagged: each input's
/// top-level elements go, in list order, under one Document element. The numbers that
/// tie marked content and annotations to the tree (/StructParents, /StructParent) move
/// past the earlier inputs' numbers and the parent tree follows them. Role and class
/// maps are merged; a role or class name an earlier input maps differently is renamed
/// in the later input's elements, and so is an element ID another input already uses.
/// The first input's language becomes the document's; a later input in another
/// language keeps it on its own elements.
class StructureMerge
{
public:
    /// Before an input's pages are copied: renumbers and renames in the open input.
    void Prepare(QPDF& input);
    /// After its pages are copied: brings its tree into the result.
    void Collect(QPDF& result, QPDF& input);
    /// Writes /StructTreeRoot, /MarkInfo and /Lang into the result.
    void Write(QPDF& result);

private:
    size_t m_inputs = 0;
    bool m_tagged = false;
    bool m_marked = false;
    bool m_suspects = false;
    std::optional<std::string> m_language;
    long long m_nextKey = 0;
    long long m_inputOffset = 0;
    std::vector<QPDFObjectHandle> m_kids;
    NumberTreeEntries m_parentTree;
    /// Role map: custom type to the standard type it stands for (names with their slash).
    std::map<std::string, std::string> m_roles;
    /// Class map entries in the result, with their unparsed text for comparison.
    std::map<std::string, std::pair<QPDFObjectHandle, std::string>> m_classes;
    /// Class entries of the input being merged, still in the input.
    std::vector<std::pair<std::string, QPDFObjectHandle>> m_pendingClasses;
    std::set<std::string> m_idsUsed;
    NameTreeEntries m_ids;
    std::vector<QPDFObjectHandle> m_namespaces;
};
