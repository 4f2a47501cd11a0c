// The copy merge on fixtures made here with libqpdf, each result read back with qpdf and poppler.
#include <gtest/gtest.h>

#include "support/pdf_fixture.h"

#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <atomic>

#include "document/copy_merge.h"
#include "document/encryption.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace
{
/// Merges files named in `names` (inside `dir`, bookmark titles = names without ".pdf").
CopyMergeResult Merge(const TempDir& dir, const std::vector<std::string>& names, const std::string& output,
                      const CopyMergeOptions& options = CopyMergeOptions())
{
    std::vector<CopyMergeInput> inputs;
    // Keeps the order of `names`, so the `failedInput` index a test reads back is an index into
    // the list it passed. A name without a dot would keep its whole text as the title, because
    // `rfind` then gives npos and `substr` takes everything.
    for (auto& name : names)
        inputs.push_back({wxString::FromUTF8(dir / name), wxString::FromUTF8(name.substr(0, name.rfind('.')))});
    // The flag stays false and no progress callback is given, so a merge started here can end as
    // Completed or Failed but is not cancelled by the test. The cancel and changed-input tests
    // need both, and therefore call CopyMergeDocuments themselves.
    std::atomic<bool> cancel{false};
    return CopyMergeDocuments(inputs, options, wxString::FromUTF8(dir / output), nullptr, cancel);
}

// Reads a single page, counted from 1, by giving pdftotext the same first and last page. Its error
// output is thrown away, so a file that cannot be opened gives text without the expected words,
// and the caller's find fails instead of this helper.
std::string PageText(const std::string& path, int page, const std::string& password = "")
{
    // The password goes in as the user password, and the trailing space keeps it apart from the
    // next option. Without a password the option is left out entirely.
    const std::string pw = password.empty() ? "" : "-upw " + ShellQuote(password) + " ";
    return RunCapture("pdftotext " + pw + "-f " + std::to_string(page) + " -l " + std::to_string(page) + " "
                      + ShellQuote(path) + " - 2>/dev/null");
}

// Splits at newlines and keeps empty lines in between, but a final newline adds no empty last
// line. For "a\n\nb\n" the starts are 0, 2 and 3, which gives "a", "" and "b"; start then reaches
// 5, the size, and the loop ends.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find('\n', start);
        // When no newline is left, `end` is npos and the length is far too large, but `substr`
        // clips it to the end of the text. The check below then leaves the loop before npos + 1
        // could wrap around to 0.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

/// The page pdfinfo gives for a named destination; -1 when it lists none of that name.
int NamedDestinationPage(const std::string& path, const std::string& name)
{
    for (auto& line : Lines(RunCapture("pdfinfo -dests " + ShellQuote(path) + " 2>/dev/null")))
    {
        // "   4 [ Fit                      ] "intro-2""
        const size_t quote = line.find('"');
        // The whole rest of the line is compared, closing quote included, so looking for "intro"
        // does not match the line of "intro-2". `stoi` skips the leading spaces and stops at the
        // space after the page number, so the sample line gives 4.
        if (quote != std::string::npos && line.substr(quote) == "\"" + name + "\"")
            return std::stoi(line);
    }
    return -1;
}

// Gives the reference of an annotation as text, ready for ObjectValue. Both `page` and `index`
// count from 0, unlike the page numbers of PageText. `at` throws when there are too few pages or
// annotations, so a lost link fails the test instead of reading past the end.
std::string AnnotationReference(const JSON& json, size_t page, size_t index)
{
    auto pages = Elements(Member(json, "pages"));
    JSON annotations = Member(ObjectValue(json, Text(Member(pages.at(page), "object"))), "/Annots");
    // `/Annots` may be written as an array in the page or as a reference to one. The reference
    // form is looked up first, so callers need not care which of them the writer chose.
    if (!annotations.isArray())
        annotations = ObjectValue(json, Text(annotations));
    return Text(Elements(annotations).at(index));
}
} // namespace

// The first input carries everything that could be lost or altered: a turned and cropped page, an
// odd image and a full Info dictionary. The second has a rival title and author, so the test can
// tell that the first input's information wins.
TEST(CopyMerge, PagesArriveUnchangedWithTheFirstInputsInformation)
{
    TempDir dir;
    PdfFixture first;
    first.AddPage("Alpha one", "q /Im1 Do Q %s");
    QPDFObjectHandle turned = first.AddPage("Alpha two");
    // Turn and crop box are set on the second page alone, with values that differ from the
    // defaults, so a merge that dropped them or moved them to another page would show below.
    turned.replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
    turned.replaceKey("/CropBox", QPDFObjectHandle::parse("[10 20 500 700]"));
    // Bytes no one would produce by re-encoding: they must arrive exactly.
    const std::string imageBytes("\xFF\xD8\xFF\xE0 not really a JPEG \x01\x02\x03", 27);
    // The length 27 takes in 4 marker bytes, 19 of text, 3 control bytes and the literal's closing
    // zero byte. The stream therefore also holds a zero byte, and the comparison at the end covers
    // it.
    QPDFObjectHandle image = first.Pdf().newStream(imageBytes);
    image.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(1));
    image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(1));
    image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceGray"));
    image.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    // The filter declares JPEG data although the bytes are none. A merge that decoded or
    // recompressed the image could not give them back, while one that copies the raw stream can.
    image.getDict().replaceKey("/Filter", QPDFObjectHandle::newName("/DCTDecode"));
    first.Page(0).getKey("/Resources").replaceKey("/XObject", QPDFObjectHandle::newDictionary({{"/Im1", image}}));
    // `/Creator` is set so that the later check has something to find missing: title, author,
    // subject and keywords are carried over, this entry is not.
    first.Pdf().getTrailer().replaceKey(
        "/Info", first.Object("<< /Title (First title) /Author (Ann Author) /Subject (Things) /Keywords (a, b) "
                              "/Creator (fixture) >>"));
    first.Save(dir / "first.pdf");
    PdfFixture second;
    second.AddPage("Beta one");
    second.Pdf().getTrailer().replaceKey("/Info", second.Object("<< /Title (Second title) /Author (Bob) >>"));
    second.Save(dir / "second.pdf");

    const CopyMergeResult result = Merge(dir, {"first.pdf", "second.pdf"}, "out.pdf");
    ASSERT_EQ(result.end, CopyMergeEnd::Completed) << result.error;
    EXPECT_EQ(result.pages, 3);
    const std::string out = dir / "out.pdf";
    EXPECT_EQ(PdfPageCount(out), 3);
    EXPECT_NE(PageText(out, 1).find("Alpha one"), std::string::npos);
    EXPECT_NE(PageText(out, 2).find("Alpha two"), std::string::npos);
    EXPECT_NE(PageText(out, 3).find("Beta one"), std::string::npos);

    const std::string info = RunCapture("pdfinfo " + ShellQuote(out));
    EXPECT_EQ(InfoField(info, "Title"), "First title");
    EXPECT_EQ(InfoField(info, "Author"), "Ann Author");
    EXPECT_EQ(InfoField(info, "Subject"), "Things");
    EXPECT_EQ(InfoField(info, "Keywords"), "a, b");
    // `rfind` with position 0 can match at the very start only, so this tests the beginning of the
    // producer and accepts whatever follows it.
    EXPECT_EQ(InfoField(info, "Producer").rfind("ZAD Uzodave", 0), 0u) << info;
    EXPECT_EQ(InfoField(info, "Creator"), "") << "nothing but the four fields comes from an input";
    // The same facts are also written as XMP metadata, which is separate from the Info dictionary.
    // Both are read, since readers may use either and the two must agree.
    const std::string xmp = RunCapture("pdfinfo -meta " + ShellQuote(out));
    EXPECT_NE(xmp.find(">First title<"), std::string::npos) << xmp;
    EXPECT_NE(xmp.find(">Ann Author<"), std::string::npos) << xmp;
    EXPECT_NE(xmp.find("<pdf:Producer>ZAD Uzodave"), std::string::npos) << xmp;
    EXPECT_EQ(xmp.find("Second"), std::string::npos) << xmp;

    const JSON json = QpdfJson(out);
    auto pages = Elements(Member(json, "pages"));
    ASSERT_EQ(pages.size(), 3u);
    // In this JSON a page entry holds a reference in "object"; ObjectValue follows it to the page
    // dictionary, where the copied keys can be read.
    JSON turnedCopy = ObjectValue(json, Text(Member(pages[1], "object")));
    EXPECT_EQ(Number(Member(turnedCopy, "/Rotate")), 90);
    std::vector<long long> cropBox;
    for (auto& number : Elements(Member(turnedCopy, "/CropBox")))
        cropBox.push_back(Number(number));
    EXPECT_EQ(cropBox, (std::vector<long long>{10, 20, 500, 700}));
    auto images = Elements(Member(pages[0], "images"));
    ASSERT_EQ(images.size(), 1u);
    const std::string imageObject = Text(Member(images[0], "object"));
    // The option takes a bare object number, so a reference such as "12 0 R" is cut at its first
    // space to "12". Asking for raw data keeps qpdf from running the stream through its filter,
    // which these bytes would not survive.
    const std::string raw = RunCapture("qpdf --show-object=" + ShellQuote(imageObject.substr(0, imageObject.find(' ')))
                                       + " --raw-stream-data " + ShellQuote(out));
    EXPECT_EQ(raw, imageBytes);
}

TEST(CopyMerge, FieldsOfTheSameNameStayFillableAndIndependent)
{
    TempDir dir;
    // Both files get fields called "name" and "total" and a form font called /Helv, so field names
    // and font names clash in the merge. Page text and value of "name" differ, which shows later
    // whose field is whose.
    for (const char* name : {"a", "b"})
    {
        const std::string value = std::string(name) == "a" ? "Alice" : "Bob";
        PdfFixture input;
        input.AddPage(std::string("Form ") + name);
        QPDFObjectHandle appearance = input.Pdf().newStream("/Tx BMC BT /Helv 12 Tf 2 4 Td (" + value + ") Tj ET EMC");
        appearance.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 200 20]"));
        // The appearance uses /Helv but has empty resources of its own; in this file the font is
        // defined only in the form's `/DR`.
        appearance.getDict().replaceKey("/Resources", QPDFObjectHandle::parse("<< >>"));
        QPDFObjectHandle helvetica = input.Object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
        // This field has no `/DA` and so relies on the form's default, "/Helv 0 Tf 0 g", while
        // "total" below carries its own with size 10. The two cases need different handling when
        // the second input's font is renamed, and both are checked.
        QPDFObjectHandle field =
            input.Object("<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [72 500 272 520] "
                         "/F 4 >>");
        field.replaceKey("/V", QPDFObjectHandle::newString(value));
        field.replaceKey("/AP", QPDFObjectHandle::newDictionary({{"/N", appearance}}));
        field.replaceKey("/P", input.Page(0));
        // A calculated total with its script, so the calculation order has something to keep.
        QPDFObjectHandle total = input.Object("<< /Type /Annot /Subtype /Widget /FT /Tx /T (total) "
                                              "/Rect [72 400 272 420] /F 4 /DA (/Helv 10 Tf 0 g) >>");
        total.replaceKey("/AA", QPDFObjectHandle::parse("<< /C << /S /JavaScript /JS (event.value = 1;) >> >>"));
        total.replaceKey("/P", input.Page(0));
        // Field and widget are one object here, so the same two objects are listed in the page's
        // `/Annots` and in the form's `/Fields`. Both lists must still lead to the same copies
        // after the merge.
        input.Page(0).replaceKey("/Annots", QPDFObjectHandle::newArray({field, total}));
        QPDFObjectHandle form = input.Object("<< /DA (/Helv 0 Tf 0 g) >>");
        form.replaceKey("/Fields", QPDFObjectHandle::newArray({field, total}));
        form.replaceKey("/CO", QPDFObjectHandle::newArray({total}));
        form.replaceKey("/DR", QPDFObjectHandle::newDictionary(
                                   {{"/Font", QPDFObjectHandle::newDictionary({{"/Helv", helvetica}})}}));
        input.Pdf().getRoot().replaceKey("/AcroForm", form);
        input.Save(dir / (std::string(name) + ".pdf"));
    }

    const CopyMergeResult result = Merge(dir, {"a.pdf", "b.pdf"}, "out.pdf");
    ASSERT_EQ(result.end, CopyMergeEnd::Completed) << result.error;
    const std::string out = dir / "out.pdf";

    struct Expected
    {
        std::string name;
        long long page;
        std::string value;
    };
    // Turns the fields of a file into lines such as "name p1 /Tx u:Alice" and compares the whole
    // list, so a missing, extra or reordered field fails as well. An unset value gives empty text.
    // The JSON is handed back for closer checks by the caller.
    auto check = [&](const std::string& path, const std::vector<Expected>& expected) {
        const JSON json = QpdfJson(path);
        JSON form = Member(json, "acroform");
        std::vector<std::string> seen;
        for (auto& field : Elements(Member(form, "fields")))
        {
            seen.push_back(Text(Member(field, "fullname")) + " p"
                           + std::to_string(Number(Member(field, "pageposfrom1"))) + " "
                           + Text(Member(field, "fieldtype")) + " " + Text(Member(field, "value")));
        }
        std::vector<std::string> wanted;
        for (auto& field : expected)
            wanted.push_back(field.name + " p" + std::to_string(field.page) + " /Tx " + field.value);
        EXPECT_EQ(seen, wanted);
        return json;
    };
    const JSON json =
        check(out, {{"name", 1, "u:Alice"}, {"total", 1, ""}, {"name+1", 2, "u:Bob"}, {"total+1", 2, ""}});
    // The second input's field took the form's default appearance, whose font now has another name.
    for (auto& field : Elements(Member(Member(json, "acroform"), "fields")))
    {
        if (Text(Member(field, "fullname")) == "name+1")
        {
            EXPECT_EQ(Text(Member(ObjectValue(json, Text(Member(field, "object"))), "/DA")), "u:/Helv_1 0 Tf 0 g");
        }
    }

    // Calculation order and scripts of both inputs; the second input's default font got its own name.
    JSON root = ObjectValue(json, "1 0 R");
    // The entries of the "qpdf" array differ in kind, and the catalog's reference is in the one
    // with a trailer. Object 1 is just the starting value, replaced as soon as that trailer is
    // found.
    for (auto& part : Elements(Member(json, "qpdf")))
    {
        JSON trailer = Member(part, "trailer");
        if (trailer.isDictionary())
            root = ObjectValue(json, Text(Member(Member(trailer, "value"), "/Root")));
    }
    JSON form = ObjectValue(json, Text(Member(root, "/AcroForm")));
    auto order = Elements(Member(form, "/CO"));
    ASSERT_EQ(order.size(), 2u);
    for (auto& total : order)
    {
        JSON field = ObjectValue(json, Text(total));
        EXPECT_EQ(Text(Member(Member(Member(field, "/AA"), "/C"), "/JS")), "u:event.value = 1;");
    }
    // The second entry is the second input's "total". Its own `/DA` keeps size 10 and changes the
    // font name alone, whereas "name+1" above took over the form's default with size 0.
    EXPECT_EQ(Text(Member(ObjectValue(json, Text(order[1])), "/DA")), "u:/Helv_1 10 Tf 0 g");
    JSON resources = Member(ObjectValue(json, Text(Member(form, "/DR"))), "/Font");
    // The font may be written in place as a dictionary or as a reference, and either will do. What
    // matters is that the first input keeps the plain name and the second has its own entry.
    EXPECT_TRUE(Member(resources, "/Helv").isDictionary() || !Text(Member(resources, "/Helv")).empty());
    EXPECT_FALSE(Text(Member(resources, "/Helv_1")).empty());

    // Filling the first "name" leaves the second input's field as it was.
    {
        QPDF pdf;
        pdf.processFile(out.c_str());
        QPDFAcroFormDocumentHelper forms(pdf);
        auto fields = forms.getFieldsWithQualifiedName("name");
        // One match proves that the second field no longer shares the name. If it did, a value set
        // for one could be taken as the value of both.
        ASSERT_EQ(fields.size(), 1u);
        QPDFFormFieldObjectHelper(pdf.getObject(*fields.begin())).setV("Carol");
        // The result goes to another file because QPDF still reads objects from the opened one
        // while the writer runs; writing over out.pdf would destroy its own source.
        QPDFWriter writer(pdf, (dir / "filled.pdf").c_str());
        writer.write();
    }
    check(dir / "filled.pdf", {{"name", 1, "u:Carol"}, {"total", 1, ""}, {"name+1", 2, "u:Bob"}, {"total+1", 2, ""}});
}

TEST(CopyMerge, PageLabelsMoveWithTheirPagesAndUnlabelledPagesCountOn)
{
    TempDir dir;
    PdfFixture roman;
    for (int i = 0; i < 4; ++i)
        roman.AddPage("Roman " + std::to_string(i));
    // The keys of `/Nums` are page indexes from 0: pages 0 and 1 are roman, and decimal numbering
    // starts afresh at index 2. The four labels are therefore i, ii, 1 and 2.
    roman.Pdf().getRoot().replaceKey("/PageLabels",
                                     QPDFObjectHandle::parse("<< /Nums [0 << /S /r >> 2 << /S /D >>] >>"));
    roman.Save(dir / "roman.pdf");
    PdfFixture plain;
    plain.AddPage("Plain 1");
    plain.AddPage("Plain 2");
    plain.Save(dir / "plain.pdf");
    PdfFixture prefixed;
    prefixed.AddPage("Prefixed 1");
    prefixed.AddPage("Prefixed 2");
    prefixed.Pdf().getRoot().replaceKey("/PageLabels", QPDFObjectHandle::parse("<< /Nums [0 << /S /D /P (C-) >>] >>"));
    prefixed.Save(dir / "prefixed.pdf");

    struct Case
    {
        std::vector<std::string> inputs;
        std::vector<std::string> labels;
    };
    // Unlabelled pages take their position in the merged document: after the four roman pages, the
    // two plain ones are the fifth and sixth and get "5" and "6", not a continuation of "2".
    // Placed first they get "1" and "2". If no input has labels, none are made up.
    const Case cases[] = {
        {{"roman.pdf", "plain.pdf", "prefixed.pdf"}, {"i", "ii", "1", "2", "5", "6", "C-1", "C-2"}},
        {{"plain.pdf", "roman.pdf"}, {"1", "2", "i", "ii", "1", "2"}},
        {{"plain.pdf", "plain.pdf"}, {"(none)", "(none)", "(none)", "(none)"}},
    };
    for (auto& c : cases)
    {
        const CopyMergeResult result = Merge(dir, c.inputs, "out.pdf");
        ASSERT_EQ(result.end, CopyMergeEnd::Completed) << result.error;
        const JSON json = QpdfJson(dir / "out.pdf");
        EXPECT_EQ(PageLabels(json), c.labels) << c.inputs.front() << " first";
        if (c.labels.front() == "(none)")
        {
            // Asks for the label list itself to be empty, so a result with labels that merely look
            // like plain page numbers would not pass.
            EXPECT_TRUE(Elements(Member(json, "pagelabels")).empty());
        }
    }
}

TEST(CopyMerge, BookmarksAndLinksKeepTheirTargetsWhenNamedDestinationsClash)
{
    TempDir dir;
    PdfFixture a;
    a.AddPage("A page 1");
    a.AddPage("A page 2");
    // This destination is a name in the catalog's dictionary, while b.pdf has the same word as a
    // string in the name tree. The merge must see the two kinds as one clash, or a link could end
    // at the other file's page.
    a.AddDictionaryDestination("intro", 0);
    a.AddBookmark("A explicit", a.PageDestination(1));
    a.AddBookmark("A named", QPDFObjectHandle::newName("/intro"));
    a.AddLink(1, QPDFObjectHandle::newName("/intro"));
    // A link forward, to a page not yet copied when its own page is.
    a.AddLink(0, a.PageDestination(1));
    a.Save(dir / "a.pdf");
    PdfFixture b;
    b.AddPage("B page 1");
    b.AddPage("B page 2");
    // The same name as in a.pdf, as a string in the name tree, pointing at b's second page.
    b.AddTreeDestination("intro", 1);
    QPDFObjectHandle named = b.AddBookmark("B named", QPDFObjectHandle::newNull());
    // The bookmark reaches its page through a GoTo action instead of `/Dest`, so the rename has to
    // be followed into actions too.
    named.removeKey("/Dest");
    named.replaceKey("/A", QPDFObjectHandle::parse("<< /S /GoTo /D (intro) >>"));
    b.AddLink(0, QPDFObjectHandle::newString("intro"));
    b.AddLink(1, b.PageDestination(0));
    b.Save(dir / "b.pdf");

    const CopyMergeResult result = Merge(dir, {"a.pdf", "b.pdf"}, "out.pdf");
    ASSERT_EQ(result.end, CopyMergeEnd::Completed) << result.error;
    EXPECT_EQ(result.renamedDestinations, 1u);
    const std::string out = dir / "out.pdf";
    JSON json = QpdfJson(out);
    // Targets move by the pages that come before their file: b.pdf's second page follows two pages
    // of a.pdf and becomes page 4. The bookmark by name finds it through the renamed destination.
    EXPECT_EQ(Outlines(json), (std::vector<std::string>{"A explicit -> 2", "A named -> 1", "B named -> 4"}));
    EXPECT_EQ(NamedDestinationPage(out, "intro"), 1);
    EXPECT_EQ(NamedDestinationPage(out, "intro-2"), 4);
    // Each link goes to its own input's target: page 2's to "intro" (page 1), page 3's to "intro-2" (page 4).
    EXPECT_EQ(Text(Member(ObjectValue(json, AnnotationReference(json, 1, 0)), "/Dest")), "/intro");
    // The kind of destination is kept along with the target: the first file's link is still a
    // name, "/intro", and the second file's still a string, now "intro-2".
    EXPECT_EQ(Text(Member(ObjectValue(json, AnnotationReference(json, 2, 0)), "/Dest")), "u:intro-2");
    // Explicit destinations lead to the copied pages, forward and back.
    auto pages = Elements(Member(json, "pages"));
    // An explicit destination is an array whose first item refers to the page object. Comparing
    // that reference with the page list shows that the link leads to the copied page and not to a
    // second copy outside the page tree. `page` counts from 0.
    auto explicitTarget = [&](size_t page) {
        return Text(Elements(Member(ObjectValue(json, AnnotationReference(json, page, 0)), "/Dest")).at(0));
    };
    EXPECT_EQ(explicitTarget(0), Text(Member(pages.at(1), "object")));
    EXPECT_EQ(explicitTarget(3), Text(Member(pages.at(2), "object")));

    CopyMergeOptions perFile;
    // With this option the outline gets one entry for each file, titled as the Merge helper names
    // it, at the file's first page; the file's own bookmarks move one level down.
    perFile.bookmarkEachFile = true;
    ASSERT_EQ(Merge(dir, {"a.pdf", "b.pdf"}, "each.pdf", perFile).end, CopyMergeEnd::Completed);
    json = QpdfJson(dir / "each.pdf");
    EXPECT_EQ(Outlines(json),
              (std::vector<std::string>{"a -> 1", "  A explicit -> 2", "  A named -> 1", "b -> 3", "  B named -> 4"}));
    for (auto& entry : Elements(Member(json, "outlines")))
    {
        bool open = true;
        // `getBool` leaves `open` alone when the value is missing or not a boolean. Starting from
        // true makes that case fail instead of passing as closed.
        Member(entry, "open").getBool(open);
        EXPECT_FALSE(open) << Text(Member(entry, "title"));
    }
}

TEST(CopyMerge, AttachmentsAndDocumentScriptsOfBothInputsAreKept)
{
    TempDir dir;
    for (const char* name : {"a", "b"})
    {
        PdfFixture input;
        input.AddPage(std::string("Page of ") + name);
        QPDFObjectHandle file = input.Pdf().newStream(std::string("notes of ") + name);
        file.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/EmbeddedFile"));
        QPDFObjectHandle fileSpec = input.Object("<< /Type /Filespec /F (notes.txt) /UF (notes.txt) >>");
        fileSpec.replaceKey("/EF", QPDFObjectHandle::newDictionary({{"/F", file}}));
        // Both files use the key "notes.txt" here and "init" for the script below. Joining the
        // name trees without renaming would lose one of each pair.
        input.AddName("/EmbeddedFiles", "notes.txt", fileSpec);
        QPDFObjectHandle script = input.Object("<< /S /JavaScript >>");
        script.replaceKey("/JS",
                          QPDFObjectHandle::newString(std::string("console.println('script of ") + name + "');"));
        input.AddName("/JavaScript", "init", script);
        input.Save(dir / (std::string(name) + ".pdf"));
    }

    const CopyMergeResult result = Merge(dir, {"a.pdf", "b.pdf"}, "out.pdf");
    ASSERT_EQ(result.end, CopyMergeEnd::Completed) << result.error;
    const std::string out = dir / "out.pdf";
    const std::string list = RunCapture("qpdf --list-attachments " + ShellQuote(out));
    // The arrow is part of the search text, which ties the match to the end of the key. The two
    // searches cannot both be met by a single entry.
    EXPECT_NE(list.find("notes.txt ->"), std::string::npos) << list;
    EXPECT_NE(list.find("notes-2.txt ->"), std::string::npos) << list;
    // Reading the contents back shows which file kept the plain name: the first input does, and
    // the second's attachment is the renamed one.
    EXPECT_EQ(RunCapture("qpdf --show-attachment=notes.txt " + ShellQuote(out)), "notes of a");
    EXPECT_EQ(RunCapture("qpdf --show-attachment=notes-2.txt " + ShellQuote(out)), "notes of b");
    // Just the script texts are checked, not the names they are stored under, since it matters
    // only that both are still in the document.
    const std::string scripts = RunCapture("pdfinfo -js " + ShellQuote(out));
    EXPECT_NE(scripts.find("script of a"), std::string::npos) << scripts;
    EXPECT_NE(scripts.find("script of b"), std::string::npos) << scripts;
}

TEST(CopyMerge, LayersKeepTheirDefaultStates)
{
    TempDir dir;
    PdfFixture a;
    a.AddPage("Alpha visible", "%s /OC /L0 BDC BT /F1 24 Tf 72 600 Td (Hidden words) Tj ET EMC");
    // The group is an indirect object, so the page's `/Properties` and the lists in
    // `/OCProperties` all refer to the same one. Copying it twice would part the page content from
    // the entry that hides it.
    QPDFObjectHandle hidden = a.Object("<< /Type /OCG /Name (Hidden layer) >>");
    a.Page(0).getKey("/Resources").replaceKey("/Properties", QPDFObjectHandle::newDictionary({{"/L0", hidden}}));
    QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
    properties.replaceKey("/OCGs", QPDFObjectHandle::newArray({hidden}));
    properties.replaceKey("/D", QPDFObjectHandle::newDictionary({{"/OFF", QPDFObjectHandle::newArray({hidden})},
                                                                 {"/Order", QPDFObjectHandle::newArray({hidden})}}));
    a.Pdf().getRoot().replaceKey("/OCProperties", properties);
    a.Save(dir / "a.pdf");
    // Everything off unless listed as on: the on group shows, the other stays hidden.
    PdfFixture b;
    b.AddPage("Beta visible", "%s /OC /L0 BDC BT /F1 24 Tf 72 600 Td (Beta layer) Tj ET EMC "
                              "/OC /L1 BDC BT /F1 24 Tf 72 500 Td (Beta dark) Tj ET EMC");
    QPDFObjectHandle on = b.Object("<< /Type /OCG /Name (Shown layer) >>");
    QPDFObjectHandle off = b.Object("<< /Type /OCG /Name (Dark layer) >>");
    b.Page(0)
        .getKey("/Resources")
        .replaceKey("/Properties", QPDFObjectHandle::newDictionary({{"/L0", on}, {"/L1", off}}));
    properties = QPDFObjectHandle::newDictionary();
    properties.replaceKey("/OCGs", QPDFObjectHandle::newArray({on, off}));
    // The merged document has a single default state for both inputs, while the first file's base
    // state is on and this one's is off. Joining the `/ON` and `/OFF` lists alone would show "Dark
    // layer", which is in neither; its state must be worked out from the base state.
    properties.replaceKey("/D", QPDFObjectHandle::newDictionary({{"/BaseState", QPDFObjectHandle::newName("/OFF")},
                                                                 {"/ON", QPDFObjectHandle::newArray({on})}}));
    b.Pdf().getRoot().replaceKey("/OCProperties", properties);
    b.Save(dir / "b.pdf");

    const CopyMergeResult result = Merge(dir, {"a.pdf", "b.pdf"}, "out.pdf");
    ASSERT_EQ(result.end, CopyMergeEnd::Completed) << result.error;
    const std::string out = dir / "out.pdf";
    // pdftotext leaves out the text of layers that are off, so finding or missing words on a page
    // shows the default state that a reader of the merged file would get.
    const std::string first = PageText(out, 1);
    EXPECT_NE(first.find("Alpha visible"), std::string::npos) << first;
    EXPECT_EQ(first.find("Hidden words"), std::string::npos) << first;
    const std::string second = PageText(out, 2);
    EXPECT_NE(second.find("Beta layer"), std::string::npos) << second;
    EXPECT_EQ(second.find("Beta dark"), std::string::npos) << second;

    // Every group is still there to be switched on, listed in the layer panel.
    const JSON json = QpdfJson(out);
    JSON root;
    for (auto& part : Elements(Member(json, "qpdf")))
    {
        JSON trailer = Member(part, "trailer");
        if (trailer.isDictionary())
            root = ObjectValue(json, Text(Member(Member(trailer, "value"), "/Root")));
    }
    JSON merged = Member(root, "/OCProperties");
    if (!merged.isDictionary())
        merged = ObjectValue(json, Text(merged));
    std::vector<std::string> names;
    for (auto& group : Elements(Member(merged, "/OCGs")))
        names.push_back(Text(Member(ObjectValue(json, Text(group)), "/Name")));
    EXPECT_EQ(names, (std::vector<std::string>{"u:Hidden layer", "u:Shown layer", "u:Dark layer"}));
    // The second input has no `/Order` at all, yet three entries are expected: its two groups have
    // to be added, or nobody could find them in the panel.
    EXPECT_EQ(Elements(Member(Member(merged, "/D"), "/Order")).size(), 3u);
}

TEST(CopyMerge, TaggedInputsStayTaggedUnderOneDocumentElement)
{
    TempDir dir;
    for (const char* name : {"a", "b"})
    {
        PdfFixture input;
        QPDFObjectHandle page = input.AddPage(std::string("Tagged ") + name, "/P << /MCID 0 >> BDC %s EMC");
        // This number is the page's key in the parent tree, and both inputs use 0. The second page
        // must get a new key in the merged tree or its content would lead to the first file's
        // paragraph.
        page.replaceKey("/StructParents", QPDFObjectHandle::newInteger(0));
        QPDFObjectHandle root = input.Object("<< /Type /StructTreeRoot /ParentTreeNextKey 1 >>");
        QPDFObjectHandle paragraph = input.Object("<< /Type /StructElem /S /Para /K 0 >>");
        paragraph.replaceKey("/P", root);
        paragraph.replaceKey("/Pg", page);
        root.replaceKey("/K", QPDFObjectHandle::newArray({paragraph}));
        // The tree maps key 0 to an array that is indexed by marked-content number. `/MCID` 0 on
        // the page therefore finds the paragraph at index 0, and the paragraph's `/K` 0 points
        // back.
        root.replaceKey("/ParentTree",
                        QPDFObjectHandle::newDictionary(
                            {{"/Nums", QPDFObjectHandle::newArray({QPDFObjectHandle::newInteger(0),
                                                                   QPDFObjectHandle::newArray({paragraph})})}}));
        // The inputs map their custom type to different standard types.
        root.replaceKey("/RoleMap",
                        QPDFObjectHandle::parse(std::string("<< /Para ") + (name[0] == 'a' ? "/P" : "/H1") + " >>"));
        input.Pdf().getRoot().replaceKey("/StructTreeRoot", root);
        input.Pdf().getRoot().replaceKey("/MarkInfo", QPDFObjectHandle::parse("<< /Marked true >>"));
        input.Save(dir / (std::string(name) + ".pdf"));
    }

    const CopyMergeResult result = Merge(dir, {"a.pdf", "b.pdf"}, "out.pdf");
    ASSERT_EQ(result.end, CopyMergeEnd::Completed) << result.error;
    const std::string out = dir / "out.pdf";
    EXPECT_EQ(InfoField(RunCapture("pdfinfo " + ShellQuote(out)), "Tagged"), "yes");
    const std::string structure = RunCapture("pdfinfo -struct-text " + ShellQuote(out) + " 2>&1");
    const size_t document = structure.find("Document");
    const size_t first = structure.find("\"Tagged a\"");
    const size_t second = structure.find("\"Tagged b\"");
    // A missing text gives npos, the largest value there is, which would pass as the right-hand
    // side of the order checks below. These three checks rule that out first.
    EXPECT_NE(document, std::string::npos) << structure;
    EXPECT_NE(first, std::string::npos) << structure;
    EXPECT_NE(second, std::string::npos) << structure;
    EXPECT_LT(document, first);
    EXPECT_LT(first, second);

    // The second page's content is found from its number through the merged parent tree,
    // and its custom type still maps to what its input said.
    const JSON json = QpdfJson(out);
    auto pages = Elements(Member(json, "pages"));
    ASSERT_EQ(pages.size(), 2u);
    JSON secondPage = ObjectValue(json, Text(Member(pages[1], "object")));
    // The key moves from 0 to 1 because the first input has already used 0.
    const long long number = Number(Member(secondPage, "/StructParents"));
    EXPECT_EQ(number, 1);
    JSON root;
    for (auto& part : Elements(Member(json, "qpdf")))
    {
        JSON trailer = Member(part, "trailer");
        if (trailer.isDictionary())
            root = ObjectValue(json, Text(Member(Member(trailer, "value"), "/Root")));
    }
    JSON tree = ObjectValue(json, Text(Member(root, "/StructTreeRoot")));
    JSON parents = ObjectValue(json, Text(Member(tree, "/ParentTree")));
    auto nums = Elements(Member(parents, "/Nums"));
    // Two key and value pairs make four items: key 0 and its array, then key 1 and its array.
    // Index 2 is thus the second page's key and index 3 holds its elements by marked-content
    // number.
    ASSERT_EQ(nums.size(), 4u);
    EXPECT_EQ(Number(nums[2]), number);
    JSON element = ObjectValue(json, Text(Elements(nums[3]).at(0)));
    EXPECT_EQ(Text(Member(element, "/Pg")), Text(Member(pages[1], "object")));
    const std::string type = Text(Member(element, "/S"));
    // /Para already means /P from the first input, so the second input's type needs another name
    // to go on meaning /H1. The new name is read from the element, not fixed here; only its
    // mapping is.
    EXPECT_NE(type, "/Para");
    EXPECT_EQ(Text(Member(Member(tree, "/RoleMap"), type)), "/H1");
    EXPECT_EQ(Text(Member(Member(tree, "/RoleMap"), "/Para")), "/P");
}

TEST(CopyMerge, InputLockedOnlyByAnOwnerPasswordIsCopiedWithoutItsRestrictions)
{
    TempDir dir;
    PdfFixture locked;
    locked.AddPage("Locked words");
    locked.Pdf().getTrailer().replaceKey("/Info", locked.Object("<< /Title (Locked title) >>"));
    // The user password is empty, so the file opens without asking, but it is still encrypted and
    // restricted by the owner password.
    locked.Save(dir / "locked.pdf", "", "owner secret");
    // Makes sure that the fixture really is encrypted. Otherwise the check for an unencrypted
    // result would pass without having tested anything.
    ASSERT_NE(ShowEncryption(dir / "locked.pdf").find("R = 3"), std::string::npos);
    PdfFixture open;
    open.AddPage("Open words");
    open.Save(dir / "open.pdf");

    const CopyMergeResult result = Merge(dir, {"locked.pdf", "open.pdf"}, "out.pdf");
    ASSERT_EQ(result.end, CopyMergeEnd::Completed) << result.error;
    const std::string out = dir / "out.pdf";
    EXPECT_NE(ShowEncryption(out).find("File is not encrypted"), std::string::npos);
    EXPECT_NE(PageText(out, 1).find("Locked words"), std::string::npos);
    EXPECT_NE(PageText(out, 2).find("Open words"), std::string::npos);
    EXPECT_EQ(InfoField(RunCapture("pdfinfo " + ShellQuote(out)), "Title"), "Locked title");
}

TEST(CopyMerge, EncryptionAtEachLevelOpensWithEachPassword)
{
    TempDir dir;
    PdfFixture input;
    input.AddPage("Sealed words");
    input.Save(dir / "in.pdf");

    struct Case
    {
        SecurityLevel level;
        const char* revision;
        // -4 has all bits set but the lowest two, and a permission is refused by clearing its bit:
        // 16 for copying, 4 for printing, 2048 for high-quality printing. As those bits are set,
        // subtracting clears them: -4 - 16 is -20, and -4 - 16 - 4 - 2048 is -2072.
        int32_t permissions;
    };
    // Copying refused everywhere; printing refused too at 128 and 256 bit.
    const Case cases[] = {
        {SecurityLevel::Bits40, "R = 2", -4 - 16},
        {SecurityLevel::Bits128, "R = 3", -4 - 16 - 4},
        {SecurityLevel::Aes256, "R = 6", -4 - 16 - 4 - 2048},
    };
    for (auto& c : cases)
    {
        CopyMergeOptions options;
        options.security = {c.level, "open pw", "owner pw", c.permissions};
        const CopyMergeResult result = Merge(dir, {"in.pdf"}, "out.pdf", options);
        ASSERT_EQ(result.end, CopyMergeEnd::Completed) << result.error;
        const std::string out = dir / "out.pdf";
        // The expected number comes from WrittenPermissions, as the value in the file depends on
        // the level as well as on the request. The newline ends the number, so that -20 could not
        // match the start of a longer one.
        const std::string expectedP = "P = " + std::to_string(WrittenPermissions(c.level, c.permissions)) + "\n";
        const std::string asOwner = ShowEncryption(out, "owner pw");
        EXPECT_NE(asOwner.find(c.revision), std::string::npos) << asOwner;
        EXPECT_NE(asOwner.find(expectedP), std::string::npos) << asOwner;
        EXPECT_NE(asOwner.find("Supplied password is owner password"), std::string::npos) << asOwner;
        const std::string asUser = ShowEncryption(out, "open pw");
        EXPECT_NE(asUser.find("Supplied password is user password"), std::string::npos) << asUser;
        EXPECT_NE(asUser.find("extract for any purpose: not allowed"), std::string::npos) << asUser;
        EXPECT_NE(PageText(out, 1, "open pw").find("Sealed words"), std::string::npos);
        // The page count helper passes no password, and -1 tells that the file could not be opened
        // that way.
        EXPECT_EQ(PdfPageCount(out), -1) << "opens without a password";
    }
}

TEST(CopyMerge, CancelStopsWhileCopyingAndWhileWriting)
{
    TempDir dir;
    PdfFixture input;
    for (int i = 0; i < 3; ++i)
        input.AddPage("Page " + std::to_string(i));
    input.Save(dir / "in.pdf");
    // The same three-page file is used twice, which makes six pages to copy.
    const std::vector<CopyMergeInput> inputs(2, CopyMergeInput{wxString::FromUTF8(dir / "in.pdf"), "in"});

    for (bool whileWriting : {false, true})
    {
        std::atomic<bool> cancel{false};
        long long pagesSeen = 0;
        const CopyMergeResult result = CopyMergeDocuments(
            inputs, CopyMergeOptions(), wxString::FromUTF8(dir / "out.pdf"),
            [&](const CopyMergeProgress& progress) {
                if (!progress.writing)
                    ++pagesSeen;
                // Sets the flag from within the callback, at the first report of the wanted phase.
                // While copying, that is the first page, and no second page may be reported, so
                // the count is 1. While writing, all six pages have been counted before the flag
                // is set.
                if (progress.writing == whileWriting)
                    cancel = true;
            },
            cancel);
        EXPECT_EQ(result.end, CopyMergeEnd::Cancelled) << whileWriting;
        EXPECT_EQ(pagesSeen, whileWriting ? 6 : 1);
    }
}

TEST(CopyMerge, AnInputThatCannotBeReadIsNamed)
{
    TempDir dir;
    PdfFixture input;
    input.AddPage("Fine");
    input.Save(dir / "fine.pdf");
    // Has a PDF header but no objects, cross-reference table or trailer. The three bad inputs thus
    // fail for different reasons: damaged, locked by a password that is not given, and not there
    // at all.
    WriteFileText(dir / "broken.pdf", "%PDF-1.4\nnothing else at all\n");
    PdfFixture locked;
    locked.AddPage("Locked");
    locked.Save(dir / "locked.pdf", "user secret", "owner secret", true);

    for (const char* bad : {"broken.pdf", "locked.pdf", "missing.pdf"})
    {
        const CopyMergeResult result = Merge(dir, {"fine.pdf", bad}, "out.pdf");
        EXPECT_EQ(result.end, CopyMergeEnd::Failed) << bad;
        // The good file comes first, so index 1 shows that the failing input itself is named, not
        // simply the first.
        EXPECT_EQ(result.failedInput, 1u) << bad;
        EXPECT_FALSE(result.error.empty()) << bad;
    }
}

TEST(CopyMerge, AnInputGoneOrChangedBeforeItsPagesAreWrittenIsNamed)
{
    // Page content is read from the inputs only while the result is written; by then the
    // first of many inputs has given up its descriptor and is opened again.
    const struct
    {
        const char* name;
        // The lambdas below capture nothing, which is what lets them be stored as plain function
        // pointers.
        void (*change)(const std::string& path);
    } cases[] = {
        {"removed", [](const std::string& path) { std::remove(path.c_str()); }},
        {"replaced", [](const std::string& path) { WriteFileText(path, ReadFileText(path) + "\n% changed\n"); }},
    };
    for (const auto& change : cases)
    {
        // Each case alters an input on disk, so it gets its own directory and freshly saved files.
        TempDir dir;
        std::vector<CopyMergeInput> inputs;
        for (int i = 0; i < 12; ++i)
        {
            PdfFixture input;
            input.AddPage("Input " + std::to_string(i));
            const std::string path = dir / ("in-" + std::to_string(i) + ".pdf");
            input.Save(path);
            inputs.push_back({wxString::FromUTF8(path), "in"});
        }
        std::atomic<bool> cancel{false};
        bool changed = false;
        const CopyMergeResult result = CopyMergeDocuments(
            inputs, CopyMergeOptions(), wxString::FromUTF8(dir / "out.pdf"),
            [&](const CopyMergeProgress& progress) {
                // Index 11, the last of the twelve, means that the first input has long been
                // passed. The `changed` flag makes the change happen once, although more reports
                // can come for that input; otherwise the second case would append to the file
                // again.
                if (progress.input == inputs.size() - 1 && !changed)
                {
                    change.change(dir / "in-0.pdf");
                    changed = true;
                }
            },
            cancel);
        EXPECT_EQ(result.end, CopyMergeEnd::Failed) << change.name;
        // The error must point back to input 0, whose content could not be fetched, although the
        // merge had reached the last input when the file was changed.
        EXPECT_EQ(result.failedInput, 0u) << change.name;
        EXPECT_NE(result.error.find("in-0.pdf"), std::string::npos) << change.name << ": " << result.error;
    }
}
