// A document's pages in order, found without parsing every page.
#include "document/page_references.h"

#include <qpdf/QPDF.hh>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "document/mapped_file.h"

namespace
{
// Lists a document's pages by walking its page tree, looking at the raw bytes of each kid in the
// mapped file before letting libqpdf parse it. Walk descends from the root's /Pages and appends
// pages in tree order, while PlainObject decides whether a kid can be taken for a page unread. Any
// oddity in the tree ends the whole walk with false; PageReferences then discards the partial list
// and asks libqpdf for all pages.
class PageWalk
{
public:
    PageWalk(QPDF& pdf, const MappedFile& file) : m_file(file), m_xref(pdf.getXRefTable()) {}

    /// False when the tree needs libqpdf's mending.
    bool Walk(QPDFObjectHandle node, int depth)
    {
        QPDFObjectHandle kids = node.getKey("/Kids");
        if (!kids.isArray() || depth > 64)
            return false;
        for (auto& kid : kids.aitems())
        {
            // m_seen spans the whole walk, so this stops loops as well as pages listed twice.
            if (!kid.isIndirect() || !m_seen.insert(kid.getObjGen()).second)
                return false;
            // The order matters: hasKey makes libqpdf parse the kid, so it is asked only when the
            // raw text did not settle the question.
            if (PlainObject(kid.getObjGen()) || !kid.hasKey("/Kids"))
            {
                m_pages.push_back(kid);
                continue;
            }
            if (!Walk(kid, depth + 1))
                return false;
        }
        return true;
    }

    std::vector<QPDFObjectHandle>& Pages() { return m_pages; }

private:
    /// The object is stored on its own and its text holds no "/Kids".
    bool PlainObject(QPDFObjGen number) const
    {
        const auto entry = m_xref.find(number);
        // Type 1 is an object at its own file offset; one inside an object stream has no plain
        // text to search.
        if (entry == m_xref.end() || entry->second.getType() != 1)
            return false;
        const qpdf_offset_t offset = entry->second.getOffset();
        if (offset < 0 || static_cast<size_t>(offset) >= m_file.Size())
            return false;
        const char* start = m_file.Data() + offset;
        const size_t left = m_file.Size() - static_cast<size_t>(offset);
        // The offset counts only if the object's own header, such as "12 0 obj", stands exactly
        // there; otherwise the kid is parsed.
        const std::string opening = std::to_string(number.getObj()) + " " + std::to_string(number.getGen()) + " obj";
        if (left < opening.size() || std::memcmp(start, opening.data(), opening.size()) != 0)
            return false;
        const void* end = memmem(start, left, "endobj", 6);
        if (!end)
            return false;
        const size_t length = static_cast<size_t>(static_cast<const char*>(end) - start);
        return memmem(start, length, "/Kids", 5) == nullptr && memmem(start, length, "stream", 6) == nullptr;
    }

    const MappedFile& m_file;
    std::map<QPDFObjGen, QPDFXRefEntry> m_xref;
    std::set<QPDFObjGen> m_seen;
    std::vector<QPDFObjectHandle> m_pages;
};
} // namespace

std::vector<QPDFObjectHandle> PageReferences(QPDF& pdf, const MappedFile& file, bool* plainTree)
{
    // Set first, so that each way to the fallback below reports false.
    if (plainTree)
        *plainTree = false;
    if (file.IsMapped())
    {
        PageWalk walk(pdf, file);
        if (walk.Walk(pdf.getRoot().getKey("/Pages"), 0))
        {
            if (plainTree)
                *plainTree = true;
            return std::move(walk.Pages());
        }
    }
    return pdf.getAllPages();
}
