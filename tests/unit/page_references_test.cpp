// A document's pages found without parsing each one, against libqpdf's own reading.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>
#include <vector>

#include "document/mapped_file.h"
#include "document/page_references.h"
#include "support/temp_dir.h"

namespace
{
/// A page that shows which it is by its MediaBox width.
QPDFObjectHandle Leaf(QPDF& pdf, int width, const std::string& extra = "")
{
    return pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 " + std::to_string(width) + " 100] " + extra + " >>"));
}

QPDFObjectHandle Node(QPDF& pdf, QPDFObjectHandle parent, std::vector<QPDFObjectHandle> kids, long long count)
{
    QPDFObjectHandle node = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages >>"));
    for (auto& kid : kids)
        kid.replaceKey("/Parent", node);
    node.replaceKey("/Kids", QPDFObjectHandle::newArray(kids));
    node.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
    if (parent.isInitialized())
        node.replaceKey("/Parent", parent);
    return node;
}

std::vector<long long> Widths(const std::vector<QPDFObjectHandle>& pages)
{
    std::vector<long long> widths;
    for (auto page : pages)
        widths.push_back(page.getKey("/MediaBox").getArrayItem(2).getIntValue());
    return widths;
}
} // namespace

TEST(PageReferences, PagesComeInTheTreesOrderAndATreeToMendIsLeftToLibqpdf)
{
    TempDir dir;
    const struct
    {
        const char* name;
        bool objectStreams;
        std::vector<long long> widths;
        bool plain;
    } cases[] = {
        // Nested nodes; one page's text holds "/Kids" in a string and one in a dictionary of its own.
        {"nested", false, {1, 2, 3, 4, 5}, true},
        // Objects inside object streams have no text of their own: each is parsed.
        {"object streams", true, {1, 2, 3, 4, 5}, true},
        // A page listed twice: libqpdf copies it.
        {"twice", false, {1, 2, 3, 4, 5, 5}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QPDF pdf;
        pdf.emptyPDF();
        QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
        QPDFObjectHandle inner = Node(pdf, root, {Leaf(pdf, 2, "/Title (a /Kids inside)"), Leaf(pdf, 3)}, 2);
        QPDFObjectHandle deeper = Node(pdf, root, {Leaf(pdf, 4, "/PieceInfo << /Kids [] >>")}, 1);
        std::vector<QPDFObjectHandle> kids{Leaf(pdf, 1), inner, deeper, Leaf(pdf, 5)};
        if (!c.plain)
            kids.push_back(kids.back());
        for (auto& kid : kids)
            kid.replaceKey("/Parent", root);
        root.replaceKey("/Kids", QPDFObjectHandle::newArray(kids));
        root.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(c.widths.size())));
        const std::string path = dir / "tree.pdf";
        QPDFWriter writer(pdf, path.c_str());
        writer.setObjectStreamMode(c.objectStreams ? qpdf_o_generate : qpdf_o_disable);
        writer.setQDFMode(false);
        writer.write();

        const MappedFile file(path);
        QPDF read;
        read.processInputSource(file.Source(path));
        bool plain = !c.plain;
        const auto pages = PageReferences(read, file, &plain);
        EXPECT_EQ(plain, c.plain);
        EXPECT_EQ(Widths(pages), c.widths);
        QPDF reference;
        reference.processFile(path.c_str());
        EXPECT_EQ(Widths(reference.getAllPages()), c.widths);
    }
}
