// Small PDFs made by the tests with libqpdf, and qpdf's and pdfinfo's view of a result.
#include "support/pdf_fixture.h"

#include <qpdf/QPDFWriter.hh>

#include <cstdio>

#include "support/temp_dir.h"

// Builds a PDF in memory and, separately, reduces a description of a written file to plain strings
// and numbers that a test can compare. The building half shares one QPDF object: pages come first,
// since destinations and links look pages up by zero-based index, and Save writes whatever has
// gathered so far. The reading half is free functions that start from the parsed JSON. A failed
// qpdf run becomes a null JSON there, which the lookups pass along as null, empty text or -1
// instead of throwing.
PdfFixture::PdfFixture()
{
    m_pdf.emptyPDF();
    // One indirect font object, which the pages refer to as /F1 instead of each holding a copy.
    m_font = Object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
}

// The text goes unescaped into a PDF literal string, so a caller must escape backslashes and
// unbalanced parentheses itself.
QPDFObjectHandle PdfFixture::AddPage(const std::string& text, const std::string& wrap)
{
    const std::string textObject = "BT /F1 24 Tf 72 700 Td (" + text + ") Tj ET";
    std::string content = wrap;
    const size_t at = content.find("%s");
    // Only the first "%s" is replaced. A wrap without one makes replace throw std::out_of_range,
    // because find then returned npos.
    content.replace(at, 2, textObject);
    QPDFObjectHandle page =
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] /Resources << /Font << >> >> >>");
    page.getKey("/Resources").getKey("/Font").replaceKey("/F1", m_font);
    page.replaceKey("/Contents", m_pdf.newStream(content));
    // Made indirect before it is added, so the returned handle is the page in the file and later
    // changes through it reach the saved result.
    page = m_pdf.makeIndirectObject(page);
    m_pdf.addPage(page, false);
    return page;
}

// Throws std::out_of_range when there is no such page.
QPDFObjectHandle PdfFixture::Page(size_t index)
{
    return m_pdf.getAllPages().at(index);
}

QPDFObjectHandle PdfFixture::Object(const std::string& text)
{
    return m_pdf.makeIndirectObject(QPDFObjectHandle::parse(&m_pdf, text));
}

QPDFObjectHandle PdfFixture::PageDestination(size_t page)
{
    return QPDFObjectHandle::newArray({Page(page), QPDFObjectHandle::newName("/Fit")});
}

// Top-level items form a doubly linked list: the root holds /First and /Last, the items hold /Prev
// and /Next.
QPDFObjectHandle PdfFixture::AddBookmark(const std::string& title, QPDFObjectHandle destination)
{
    QPDFObjectHandle root = m_pdf.getRoot().getKey("/Outlines");
    if (!root.isDictionary())
        root = m_pdf.getRoot().replaceKeyAndGetNew("/Outlines", Object("<< /Type /Outlines >>"));
    QPDFObjectHandle item = Object("<< >>");
    item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
    item.replaceKey("/Dest", destination);
    item.replaceKey("/Parent", root);
    QPDFObjectHandle last = root.getKey("/Last");
    // The old last item must be linked before /Last moves on; with no last item, this one is also
    // the first.
    if (last.isDictionary())
    {
        last.replaceKey("/Next", item);
        item.replaceKey("/Prev", last);
    }
    else
    {
        root.replaceKey("/First", item);
    }
    root.replaceKey("/Last", item);
    // A missing /Count reads as 0, so three bookmarks added here leave it at 3.
    const long long count = root.getKey("/Count").isInteger() ? root.getKey("/Count").getIntValue() : 0;
    root.replaceKey("/Count", QPDFObjectHandle::newInteger(count + 1));
    return item;
}

// The tree is a single leaf whose array alternates names and values; the tree argument includes
// its slash, as in "/Dests".
void PdfFixture::AddName(const std::string& tree, const std::string& name, QPDFObjectHandle value)
{
    QPDFObjectHandle names = m_pdf.getRoot().getKey("/Names");
    if (!names.isDictionary())
        names = m_pdf.getRoot().replaceKeyAndGetNew("/Names", QPDFObjectHandle::newDictionary());
    QPDFObjectHandle node = names.getKey(tree);
    if (!node.isDictionary())
        node = names.replaceKeyAndGetNew(tree, QPDFObjectHandle::parse("<< /Names [] >>"));
    // Tests add names in sorted order, so appending keeps the leaf sorted.
    node.getKey("/Names").appendItem(QPDFObjectHandle::newString(name));
    node.getKey("/Names").appendItem(value);
}

void PdfFixture::AddTreeDestination(const std::string& name, size_t page)
{
    AddName("/Dests", name, PageDestination(page));
}

void PdfFixture::AddDictionaryDestination(const std::string& name, size_t page)
{
    QPDFObjectHandle dests = m_pdf.getRoot().getKey("/Dests");
    if (!dests.isDictionary())
        dests = m_pdf.getRoot().replaceKeyAndGetNew("/Dests", Object("<< >>"));
    // The slash is added here, so callers pass the bare name.
    dests.replaceKey("/" + name, PageDestination(page));
}

void PdfFixture::AddLink(size_t page, QPDFObjectHandle destination)
{
    QPDFObjectHandle link = Object("<< /Type /Annot /Subtype /Link /Rect [72 600 300 640] /Border [0 0 0] >>");
    link.replaceKey("/Dest", destination);
    QPDFObjectHandle target = Page(page);
    if (!target.getKey("/Annots").isArray())
        target.replaceKey("/Annots", QPDFObjectHandle::newArray());
    target.getKey("/Annots").appendItem(link);
}

void PdfFixture::Save(const std::string& path, const std::string& userPassword, const std::string& ownerPassword,
                      bool aes)
{
    QPDFWriter writer(m_pdf, path.c_str());
    // A fixed file ID keeps that part of the output the same from run to run.
    writer.setStaticID(true);
    // Without an owner password the file stays unencrypted, and a user password given alone has no
    // effect.
    if (!ownerPassword.empty())
    {
        // Both branches allow accessibility, assembly, annotations and form filling, and deny
        // extraction, other changes and printing.
        if (aes)
            writer.setR6EncryptionParameters(userPassword.c_str(), ownerPassword.c_str(), true, false, true, true, true,
                                             false, qpdf_r3p_none, true);
        else
            writer.setR3EncryptionParametersInsecure(userPassword.c_str(), ownerPassword.c_str(), true, false, true,
                                                     true, true, false, qpdf_r3p_none);
    }
    writer.write();
}

JSON QpdfJson(const std::string& path, const std::string& password)
{
    int status = 0;
    const std::string passwordArgument = password.empty() ? "" : " --password=" + ShellQuote(password);
    const std::string text =
        RunCapture("qpdf --json=2" + passwordArgument + " " + ShellQuote(path) + " 2>/dev/null", &status);
    // Exit code 3 means warnings only.
    if (status != 0 && status != 3)
        return JSON::makeNull();
    try
    {
        return JSON::parse(text);
    }
    catch (const std::exception&)
    {
        return JSON::makeNull();
    }
}

JSON Member(const JSON& dictionary, const std::string& key)
{
    JSON found = JSON::makeNull();
    dictionary.forEachDictItem([&](const std::string& name, JSON value) {
        if (name == key)
            found = value;
    });
    return found;
}

std::vector<JSON> Elements(const JSON& array)
{
    std::vector<JSON> items;
    array.forEachArrayItem([&](JSON value) { items.push_back(value); });
    return items;
}

std::string Text(const JSON& value)
{
    std::string text;
    value.getString(text);
    return text;
}

long long Number(const JSON& value)
{
    std::string text;
    if (!value.getNumber(text))
        return -1;
    // A fraction is cut off: "1.5" gives 1.
    return std::stoll(text);
}

// The "qpdf" part is an array, and the objects sit in one of its elements under keys such as
// "obj:12 0 R". A stream object has no "value" member, so its "stream" member is returned instead.
JSON ObjectValue(const JSON& json, const std::string& reference)
{
    for (auto& part : Elements(Member(json, "qpdf")))
    {
        JSON object = Member(part, "obj:" + reference);
        if (object.isDictionary())
        {
            JSON value = Member(object, "value");
            return value.isNull() ? Member(object, "stream") : value;
        }
    }
    return JSON::makeNull();
}

std::string InfoField(const std::string& info, const std::string& field)
{
    // The newline put in front lets a field on the first line match too, and keeps "Title" from
    // matching inside a longer name.
    const size_t at = ("\n" + info).find("\n" + field + ":");
    if (at == std::string::npos)
        return std::string();
    // The added newline shifts positions by one, so `at` is where the field begins in info. For
    // "Title: x" that is 0, and the search starts at 0 + 5 + 2 = 7, the "x"; further padding
    // spaces are skipped.
    const size_t start = info.find_first_not_of(' ', at + field.size() + 2);
    return info.substr(start, info.find('\n', start) - start);
}

namespace
{
std::string Roman(long long n)
{
    // Ordered from large to small with the subtractive pairs in between, so taking the largest fit
    // works: 14 gives "x", then 4 gives "iv". Zero or less gives an empty string.
    static const std::pair<int, const char*> digits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                         {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                                                         {5, "v"},    {4, "iv"},   {1, "i"}};
    std::string out;
    for (auto& digit : digits)
    {
        for (; n >= digit.first; n -= digit.first)
            out += digit.second;
    }
    return out;
}

void ListOutlines(const JSON& outlines, const std::string& indent, std::vector<std::string>& out)
{
    for (auto& item : Elements(outlines))
    {
        out.push_back(indent + Text(Member(item, "title")) + " -> "
                      + std::to_string(Number(Member(item, "destpageposfrom1"))));
        // Children follow their parent directly, two spaces deeper per level.
        ListOutlines(Member(item, "kids"), indent + "  ", out);
    }
}
} // namespace

std::vector<std::string> PageLabels(const JSON& json)
{
    std::vector<std::string> labels;
    for (auto& page : Elements(Member(json, "pages")))
    {
        JSON label = Member(page, "label");
        if (!label.isDictionary())
        {
            labels.push_back("(none)");
            continue;
        }
        const std::string style = Text(Member(label, "/S"));
        std::string prefix = Text(Member(label, "/P"));
        // qpdf's JSON marks text strings with "u:", which is no part of the label.
        if (prefix.rfind("u:", 0) == 0)
            prefix = prefix.substr(2);
        // Numbering starts at 1 when /St is absent. With prefix "u:A-", style /D and /St 3 the
        // label becomes "A-3".
        const long long start = Member(label, "/St").isNull() ? 1 : Number(Member(label, "/St"));
        std::string number;
        if (style == "/D")
            number = std::to_string(start);
        else if (style == "/r")
            number = Roman(start);
        labels.push_back(prefix + number);
    }
    return labels;
}

std::vector<std::string> Outlines(const JSON& json)
{
    std::vector<std::string> out;
    ListOutlines(Member(json, "outlines"), "", out);
    return out;
}
