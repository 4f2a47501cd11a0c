// Per-file bookmarks built over an existing outline, and outline counts.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include "document/merged_outline.h"
#include "document/new_objects.h"

namespace
{
/// A document of `pages` pages whose outline has the given top-level entries.
struct Document
{
    // Owns the objects that the handles refer to. It is declared before the page list, so the
    // handles are destroyed first.
    QPDF pdf;
    std::vector<QPDFObjectHandle> pages;

    explicit Document(int count)
    {
        // Has to come first: it creates the catalog and the page tree which the following steps
        // extend.
        pdf.emptyPDF();
        for (int i = 0; i < count; ++i)
        {
            // The page is an indirect object so that destinations can refer to it and be compared
            // by identity.
            QPDFObjectHandle page =
                pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 10 10] >>"));
            // False appends at the end, which keeps pages[i] the page with the 0-based index i.
            pdf.addPage(page, false);
            pages.push_back(page);
        }
        QPDFObjectHandle root = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
        pdf.getRoot().replaceKey("/Outlines", root);
    }

    // Appends a top-level entry and returns it for further changes. The entry is made without a
    // page, and a null destination leaves /Dest out, so a caller can give it an action instead or
    // no target at all.
    QPDFObjectHandle Add(const std::string& title, QPDFObjectHandle destination)
    {
        NewObjects objects(pdf);
        QPDFObjectHandle item = MakeOutlineEntry(objects, title, QPDFObjectHandle());
        if (!destination.isNull())
            item.replaceKey("/Dest", destination);
        AppendOutlineChild(pdf.getRoot().getKey("/Outlines"), item);
        return item;
    }

    QPDFObjectHandle To(int page)
    {
        return QPDFObjectHandle::newArray({pages.at(page), QPDFObjectHandle::newName("/Fit")});
    }
};

std::string Title(QPDFObjectHandle item)
{
    return item.getKey("/Title").getUTF8Value();
}
} // namespace

TEST(MergedOutline, EntriesMoveUnderTheFileWhosePagesHoldTheirDestination)
{
    // Three files of two pages each, starting at the indexes 0, 2 and 4.
    Document doc(6);
    doc.Add("one, first page", doc.To(0));
    doc.Add("no destination", QPDFObjectHandle::newNull());
    // A named destination (string, in the name tree) on the second file's last page.
    doc.pdf.getRoot().replaceKey(
        "/Names",
        QPDFObjectHandle::newDictionary(
            {{"/Dests",
              QPDFObjectHandle::newDictionary(
                  {{"/Names", QPDFObjectHandle::newArray({QPDFObjectHandle::newString("there"), doc.To(3)})}})}}));
    QPDFObjectHandle named = doc.Add("named", QPDFObjectHandle::newNull());
    // The target is reached in two steps: the GoTo action gives the name, and the name tree gives
    // the page with index 3, which lies in the second file's range 2 to 3.
    named.replaceKey("/A", QPDFObjectHandle::parse("<< /S /GoTo /D (there) >>"));
    QPDFObjectHandle nested = doc.Add("three", doc.To(5));
    NewObjects objects(doc.pdf);
    AppendOutlineChild(nested, MakeOutlineEntry(objects, "three inside", doc.pages[5]));
    // A positive count marks the entry as open with one visible child. It is set by hand here and
    // enters the file's own count below.
    nested.replaceKey("/Count", QPDFObjectHandle::newInteger(1));

    // Each file is given by its title and the 0-based index of its first page.
    GroupOutlineByFile(objects, doc.pdf.getAllPages(), {{"one", 0}, {"two", 2}, {"three", 4}});

    QPDFObjectHandle root = doc.pdf.getRoot().getKey("/Outlines");
    auto files = OutlineChildren(root);
    ASSERT_EQ(files.size(), 3u);
    // The entry without a destination belongs to "one", like the entry before it. "three inside"
    // is not listed because it stays below "three" and does not become a child of the file.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"one", {"one, first page", "no destination"}}, {"two", {"named"}}, {"three", {"three"}}};
    for (size_t i = 0; i < files.size(); ++i)
    {
        EXPECT_EQ(Title(files[i]), expected[i].first);
        EXPECT_TRUE(files[i].getKey("/Dest").getArrayItem(0).isSameObjectAs(doc.pages[i * 2]));
        std::vector<std::string> children;
        for (auto& child : OutlineChildren(files[i]))
        {
            children.push_back(Title(child));
            EXPECT_TRUE(child.getKey("/Parent").isSameObjectAs(files[i]));
        }
        // The expected counts are -2 for "one", -1 for "two" and -(1 + 1) = -2 for "three".
        EXPECT_EQ(children, expected[i].second);
        // Closed: negative, counting what opening it shows (the open nested entry's child too).
        EXPECT_EQ(files[i].getKey("/Count").getIntValue(), -static_cast<long long>(children.size() + (i == 2)));
    }
    // Only the three file entries show while they are closed, so nothing below them is counted.
    EXPECT_EQ(root.getKey("/Count").getIntValue(), 3);
}

TEST(MergedOutline, FilesGetEntriesEvenWithoutAnOutlineAndAMissingPageGivesNoDestination)
{
    Document doc(2);
    // Without an outline root the grouping has to create one itself.
    doc.pdf.getRoot().removeKey("/Outlines");
    NewObjects objects(doc.pdf);
    // The document has the page indexes 0 and 1, so "lost" starts just past the end. It keeps its
    // entry but gets nothing to jump to.
    GroupOutlineByFile(objects, doc.pdf.getAllPages(), {{"one", 0}, {"lost", 2}});
    auto files = OutlineChildren(doc.pdf.getRoot().getKey("/Outlines"));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(files[0].getKey("/Dest").isArray());
    EXPECT_FALSE(files[1].hasKey("/Dest"));
    // An entry without children carries no count, not a count of zero.
    EXPECT_FALSE(files[0].hasKey("/Count"));
}
