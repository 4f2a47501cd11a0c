// What the program writes into Ghostscript's merged document: page labels, document
// information and attachments, on fixtures made here, each result read with qpdf and pdfinfo.
#include <gtest/gtest.h>

#include "support/pdf_fixture.h"

#include <string>
#include <vector>

#include "document/document_info.h"
#include "document/security.h"
#include "support/fixtures.h"
#include "support/merge_job_run.h"
#include "support/temp_dir.h"

namespace
{
using Labels = std::vector<std::string>;

/// A PDF of `pages` pages titled after `name`; `labels` (a /PageLabels dictionary) when given.
std::string WriteLabelled(const TempDir& dir, const std::string& name, int pages, const std::string& labels)
{
    // Gives the unlabelled and labelled cases the same kind of page, so that /PageLabels is the
    // only difference between them that matters here.
    PdfFixture pdf;
    for (int page = 1; page <= pages; ++page)
        pdf.AddPage(name + " " + std::to_string(page));
    // An empty `labels` leaves the key out of the catalog altogether, so the file has no label
    // tree at all, rather than one without entries.
    if (!labels.empty())
        pdf.Pdf().getRoot().replaceKey("/PageLabels", QPDFObjectHandle::parse(labels));
    pdf.Save(dir / (name + ".pdf"));
    return dir / (name + ".pdf");
}
} // namespace

// Merges labelled, unlabelled and PostScript inputs in several orders and compares the label of
// each result page. A labelled page keeps its label wherever it lands; a page without one takes
// its position in the result, unless no input has labels.
TEST(GhostscriptResult, PageLabelsMoveWithTheirPagesAndUnlabelledPagesCountOn)
{
    ASSERT_FALSE(GhostscriptPath().empty()) << "Ghostscript is not installed";
    TempDir dir;
    // The keys in /Nums are page indexes from 0: pages 0 and 1 count in lower-case roman, and page
    // 2 starts a decimal range prefixed "A-" that counts from 1 again. The three pages are
    // therefore i, ii and A-1.
    const std::string roman = WriteLabelled(dir, "roman", 3, "<< /Nums [0 << /S /r >> 2 << /S /D /P (A-) >>] >>");
    const std::string plain = WriteLabelled(dir, "plain", 2, "");
    const std::string postscript = dir / "card.ps";
    WritePostScript(postscript, {"Card"});

    // In the second case plain fills pages 1 and 2, roman 3 to 5, the card page 6 and roman again
    // 7 to 9. The card is thus labelled "6", and the second roman starts at i again instead of
    // counting on.
    const struct
    {
        std::vector<std::string> inputs;
        Labels labels;
    } cases[] = {
        // Ghostscript alone keeps the last input's labels (here none), applied from page 1.
        {{roman, plain}, {"i", "ii", "A-1", "4", "5"}},
        {{plain, roman, postscript, roman}, {"1", "2", "i", "ii", "A-1", "6", "i", "ii", "A-1"}},
        {{plain, postscript}, {"(none)", "(none)", "(none)"}},
    };
    for (const auto& c : cases)
    {
        MergeJobRun run;
        const std::string out = dir / "out.pdf";
        // These checks end the test at once, because out.pdf is shared by the cases and an earlier
        // result could otherwise be read as this one's.
        ASSERT_TRUE(run.Run(c.inputs, out));
        ASSERT_EQ(run.result.end, MergeEnd::Completed) << run.result.report;
        const JSON json = QpdfJson(out);
        EXPECT_EQ(PageLabels(json), c.labels) << c.inputs.size() << " inputs";
        // Without any labelled input the result must have no label entries; labels that merely
        // repeat the page numbers would not do.
        if (c.labels.front() == "(none)")
        {
            EXPECT_TRUE(Elements(Member(json, "pagelabels")).empty());
        }
    }
}

// Checks the information dictionary and the XMP metadata separately, since a PDF stores the two
// apart and they can disagree.
TEST(GhostscriptResult, DocumentInformationIsTheFirstInputsAndNoOneElses)
{
    ASSERT_FALSE(GhostscriptPath().empty()) << "Ghostscript is not installed";
    TempDir dir;
    // Locked by an owner password only: Ghostscript alone adds stray bytes to each field.
    PdfFixture locked;
    locked.AddPage("Locked one");
    // /Info hangs on the trailer, not on the catalog. /Creator is filled in so that the empty
    // Creator expected below shows that this field is not carried over.
    locked.Pdf().getTrailer().replaceKey("/Info",
                                         locked.Object(
                                             "<< /Title (Encrypted title) /Author (Ann Author) /Subject (Things) "
                                             "/Keywords (k1, k2) /Creator (fixture) >>"));
    locked.Save(dir / "locked.pdf", "", "owner", true);
    PdfFixture second;
    second.AddPage("Second one");
    second.Pdf().getTrailer().replaceKey("/Info", second.Object("<< /Title (Second title) /Author (Bob) >>"));
    second.Save(dir / "second.pdf");
    PdfFixture bare;
    bare.AddPage("Bare one");
    bare.Save(dir / "bare.pdf");

    const struct
    {
        std::vector<std::string> inputs;
        const char* title;
        const char* author;
        const char* subject;
        const char* keywords;
    } cases[] = {
        {{"locked.pdf", "second.pdf"}, "Encrypted title", "Ann Author", "Things", "k1, k2"},
        // The first input has none: the result has none, whatever the next one holds.
        {{"bare.pdf", "second.pdf", "locked.pdf"}, "", "", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.inputs.front());
        std::vector<std::string> inputs;
        for (auto& name : c.inputs)
            inputs.push_back(dir / name);
        MergeJobRun run;
        const std::string out = dir / "out.pdf";
        ASSERT_TRUE(run.Run(inputs, out));
        ASSERT_EQ(run.result.end, MergeEnd::Completed) << run.result.report;

        const std::string info = RunCapture("pdfinfo " + ShellQuote(out));
        EXPECT_EQ(InfoField(info, "Title"), c.title) << info;
        EXPECT_EQ(InfoField(info, "Author"), c.author);
        EXPECT_EQ(InfoField(info, "Subject"), c.subject);
        EXPECT_EQ(InfoField(info, "Keywords"), c.keywords);
        EXPECT_EQ(InfoField(info, "Producer"), ProducerName());
        EXPECT_EQ(InfoField(info, "Creator"), "");
        const std::string xmp = RunCapture("pdfinfo -meta " + ShellQuote(out));
        // False for the empty title of the second case. XMP holds title and author as list items,
        // so matching from ">" to "</rdf:li>" also rules out stray bytes on either side of the
        // text.
        if (*c.title)
        {
            EXPECT_NE(xmp.find(std::string(">") + c.title + "</rdf:li>"), std::string::npos) << xmp;
            EXPECT_NE(xmp.find(std::string(">") + c.author + "</rdf:li>"), std::string::npos) << xmp;
        }
        else
        {
            EXPECT_EQ(xmp.find("dc:title"), std::string::npos) << xmp;
        }
        EXPECT_NE(xmp.find("<pdf:Producer>" + ProducerName() + "</pdf:Producer>"), std::string::npos) << xmp;
        // Neither the second input's title nor Ghostscript's own name may survive in the metadata.
        EXPECT_EQ(xmp.find("Second"), std::string::npos) << xmp;
        EXPECT_EQ(xmp.find("Ghostscript"), std::string::npos) << xmp;
    }
}

// Repeats the merge at two encryption levels, because the key length differs between them and
// everything added to the document must be encrypted to match.
TEST(GhostscriptResult, AnEncryptedResultTakesTheLabelsBookmarksAndInformationUnderItsOwnEncryption)
{
    ASSERT_FALSE(GhostscriptPath().empty()) << "Ghostscript is not installed";
    TempDir dir;
    PdfFixture roman;
    for (int page = 1; page <= 3; ++page)
        roman.AddPage("roman " + std::to_string(page));
    roman.Pdf().getRoot().replaceKey("/PageLabels",
                                     QPDFObjectHandle::parse("<< /Nums [0 << /S /r >> 2 << /S /D /P (A-) >>] >>"));
    // The destination counts pages from 0, so index 2 is the page reported as 3 in the outline
    // below.
    roman.AddBookmark("Third page", roman.PageDestination(2));
    // The octal 351 is a single byte for e with an acute accent. pdfinfo prints it as the two
    // UTF-8 bytes C3 A9, so the title has to be decoded as text on its way, not just copied.
    roman.Pdf().getTrailer().replaceKey("/Info", roman.Object("<< /Title (Caf\351 title) /Author (Ann) >>"));
    roman.Save(dir / "roman.pdf");
    const std::string plain = WriteLabelled(dir, "plain", 2, "");

    const struct
    {
        SecurityLevel level;
        const char* revision;
    } cases[] = {{SecurityLevel::Bits40, "R = 2"}, {SecurityLevel::Bits128, "R = 3"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.revision);
        MergeJobRun run;
        run.security.level = c.level;
        run.security.openPassword = "open";
        run.security.permissionsPassword = "owner";
        // In two's complement -4 has every bit set except the lowest two, so no permission is
        // withheld.
        run.security.permissions = -4;
        const std::string out = dir / "out.pdf";
        ASSERT_TRUE(run.Run({dir / "roman.pdf", plain}, out, true));
        ASSERT_EQ(run.result.end, MergeEnd::Completed) << run.result.report;

        const std::string check = RunCapture("qpdf --check --password=open " + ShellQuote(out) + " 2>&1");
        EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
        EXPECT_NE(check.find(c.revision), std::string::npos) << check;
        // The count is -1 when the document cannot be read, here for want of a password.
        EXPECT_EQ(PdfPageCount(out), -1) << "opens without a password";

        const JSON json = QpdfJson(out, "open");
        EXPECT_EQ(PageLabels(json), (Labels{"i", "ii", "A-1", "4", "5"}));
        // Each input gets a top-level bookmark at its first page, with its own bookmarks indented
        // beneath. Roman has three pages, so plain starts at 4.
        EXPECT_EQ(Outlines(json), (Labels{"roman -> 1", "  Third page -> 3", "plain -> 4"}));
        // Strings and the metadata stream are readable only if encrypted with the right keys.
        const std::string info = RunCapture("pdfinfo -upw open " + ShellQuote(out));
        EXPECT_EQ(InfoField(info, "Title"), "Caf\xc3\xa9 title") << info;
        EXPECT_EQ(InfoField(info, "Producer"), ProducerName());
        const std::string xmp = RunCapture("pdfinfo -meta -upw open " + ShellQuote(out));
        EXPECT_NE(xmp.find("<pdf:Producer>" + ProducerName() + "</pdf:Producer>"), std::string::npos) << xmp;
    }
}

// Puts two attachment annotations that differ only in /FS on separate pages: the one with an empty
// dictionary must go, the other must stay, and no page may be lost.
TEST(GhostscriptResult, AttachmentsWithoutAFileSpecificationAreRemoved)
{
    ASSERT_FALSE(GhostscriptPath().empty()) << "Ghostscript is not installed";
    TempDir dir;
    PdfFixture pdf;
    pdf.AddPage("Broken attachment");
    pdf.AddPage("Good attachment");
    QPDFObjectHandle embedded = pdf.Pdf().newStream("attached text\n");
    embedded.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/EmbeddedFile"));
    const struct
    {
        size_t page;
        QPDFObjectHandle fileSpecification;
    } attachments[] = {
        {0, pdf.Object("<< >>")},
        {1, pdf.Object("<< /Type /Filespec /F (note.txt) /UF (note.txt) >>")},
    };
    // A QPDFObjectHandle refers to a shared object, so adding /EF through this copy also completes
    // the entry in the array.
    QPDFObjectHandle good = attachments[1].fileSpecification;
    good.replaceKey("/EF", QPDFObjectHandle::newDictionary({{"/F", embedded}}));
    for (const auto& attachment : attachments)
    {
        QPDFObjectHandle annotation =
            pdf.Object("<< /Type /Annot /Subtype /FileAttachment /Rect [72 600 92 620] /Contents (note) >>");
        annotation.replaceKey("/FS", attachment.fileSpecification);
        pdf.Page(attachment.page).replaceKey("/Annots", QPDFObjectHandle::newArray({annotation}));
    }
    pdf.Save(dir / "attached.pdf");

    const std::string plain = WriteLabelled(dir, "plain", 1, "");

    MergeJobRun run;
    const std::string out = dir / "out.pdf";
    ASSERT_TRUE(run.Run({dir / "attached.pdf", plain}, out));
    ASSERT_EQ(run.result.end, MergeEnd::Completed) << run.result.report;

    // Every page's attachments: how many, and whether each one's /FS names a file.
    const JSON json = QpdfJson(out);
    std::vector<std::string> found;
    for (auto& page : Elements(Member(json, "pages")))
    {
        std::string line;
        // /Annots may be an array or a reference to one. In qpdf's JSON a reference is a string
        // such as "12 0 R", which has to be looked up; /FS below is treated alike.
        JSON annotations = Member(ObjectValue(json, Text(Member(page, "object"))), "/Annots");
        if (!annotations.isArray())
            annotations = ObjectValue(json, Text(annotations));
        for (auto& reference : Elements(annotations))
        {
            JSON annotation = ObjectValue(json, Text(reference));
            if (Text(Member(annotation, "/Subtype")) != "/FileAttachment")
                continue;
            JSON fs = Member(annotation, "/FS");
            if (!fs.isDictionary())
                fs = ObjectValue(json, Text(fs));
            // qpdf's JSON marks text strings with "u:" and keeps the slash of names, hence
            // "/Filespec u:note.txt;" for the good attachment.
            line += Text(Member(fs, "/Type")) + " " + Text(Member(fs, "/F")) + ";";
        }
        // Added even when empty, so that the position in `found` is the page index.
        found.push_back(line);
    }
    // The first page has lost its only attachment, the second has kept its own, and the third,
    // from plain.pdf, never had one.
    EXPECT_EQ(found, (std::vector<std::string>{"", "/Filespec u:note.txt;", ""}));
}
