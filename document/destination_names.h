// Named destinations of several inputs in one document; a name two inputs use is renamed.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <set>
#include <string>

class QPDF;

/// Merges the named destinations of the inputs, from the catalog's /Dests dictionary
/// (names) and the /Names /Dests tree (strings) alike. A name an earlier input already
/// uses is renamed in the later input, and so is every link, bookmark and action of that
/// input that goes to it, so each input's references keep their own targets.
class DestinationNames
{
public:
    /// Before an input's pages are copied: decides its renames and rewrites them in the
    /// open input itself. `inputNumber` (from 1) goes into new names.
    void Prepare(QPDF& input, size_t inputNumber);
    /// After its pages are copied: brings the input's destinations into the result.
    void Collect(QPDF& result, QPDF& input);
    /// Writes the merged /Dests dictionary and /Names /Dests tree into the result.
    void Write(QPDF& result);

    /// How many names were renamed so far.
    size_t Renamed() const { return m_renamed; }

private:
    std::set<std::string> m_used;
    /// Keys as PDF names with their slash.
    std::map<std::string, QPDFObjectHandle> m_dictionary;
    std::map<std::string, QPDFObjectHandle> m_tree;
    size_t m_renamed = 0;
};
