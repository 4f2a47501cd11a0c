// What a Ghostscript rewrite would lose, found in small documents.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <functional>
#include <string>

#include "document/input_inspection.h"
#include "document/rewrite_losses.h"
#include "support/temp_dir.h"

namespace
{
/// A two-page PDF in memory, changed by `build` (catalog, first page, the PDF).
struct Document
{
    // Declared before the two handles into it, so it is constructed first and destroyed last.
    QPDF pdf;
    QPDFObjectHandle root;
    QPDFObjectHandle page;

    // The callback runs last, when the catalog and first page are already set, so a case can
    // change either of them directly.
    explicit Document(const std::function<void(Document&)>& build)
    {
        pdf.emptyPDF();
        for (int i = 0; i < 2; ++i)
            pdf.addPage(pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>")),
                        false);
        root = pdf.getRoot();
        page = pdf.getAllPages().at(0);
        build(*this);
    }
    // The PDF is passed along because the text may hold references such as 2 0 R, which mean
    // something only within a document.
    QPDFObjectHandle Parse(const std::string& text) { return QPDFObjectHandle::parse(&pdf, text); }
    void AddAnnotation(const std::string& text)
    {
        // The array is made for the first annotation only; making it each time would throw away
        // those added before.
        if (!page.getKey("/Annots").isArray())
            page.replaceKey("/Annots", QPDFObjectHandle::newArray());
        page.getKey("/Annots").appendItem(pdf.makeIndirectObject(Parse(text)));
    }
    // Defines the name without using it. Links have to be added separately, which lets a case show
    // that a name nobody links to is no loss.
    void AddNamedDestinations() { root.replaceKey("/Dests", Parse("<< /intro [2 0 R /Fit] >>")); }
};

// Turns the flags into words in a fixed order, each followed by a space. The expected texts below
// have to keep that order and the trailing space, whatever order a case adds its parts in.
std::string Found(const RewriteLosses& losses)
{
    std::string found;
    if (losses.formFields)
        found += "fields ";
    if (losses.scripts)
        found += "scripts ";
    if (losses.tags)
        found += "tags ";
    if (losses.layers)
        found += "layers ";
    if (losses.namedLinks)
        found += "links ";
    return found;
}
} // namespace

// Each case changes one plain document and lists exactly what must be found, so a flag raised by
// mistake fails it just as a missed one does.
TEST(RewriteLosses, FindsWhatGhostscriptDropsAndNothingElse)
{
    const struct
    {
        const char* what;
        std::function<void(Document&)> build;
        const char* found;
    } cases[] = {
        {"plain", [](Document&) {}, ""},
        {"a field",
         [](Document& d) { d.root.replaceKey("/AcroForm", d.Parse("<< /Fields [<< /FT /Tx /T (name) >>] >>")); },
         "fields "},
        {"a form without fields", [](Document& d) { d.root.replaceKey("/AcroForm", d.Parse("<< /Fields [] >>")); }, ""},
        {"a field's script",
         [](Document& d) {
             // The script sits on a child field, and its parent has no field type of its own, so
             // the search has to go down through /Kids to find it.
             d.root.replaceKey("/AcroForm", d.Parse("<< /Fields [<< /T (sum) /Kids [<< /FT /Tx /T (a) "
                                                    "/AA << /C << /S /JavaScript /JS (x) >> >> >>] >>] >>"));
         },
         "fields scripts "},
        {"a document script",
         [](Document& d) {
             // Scripts of the document itself are kept in a name tree, as pairs of a name and an
             // action.
             d.root.replaceKey("/Names",
                               d.Parse("<< /JavaScript << /Names [(init) << /S /JavaScript /JS (x) >>] >> >>"));
         },
         "scripts "},
        {"a script run at opening, behind another action",
         [](Document& d) {
             // The first action only goes to a page; the script is found only by following /Next.
             d.root.replaceKey("/OpenAction",
                               d.Parse("<< /S /GoTo /D [2 0 R /Fit] /Next [<< /S /JavaScript /JS (x) >>] >>"));
         },
         "scripts "},
        {"a structure tree",
         [](Document& d) { d.root.replaceKey("/StructTreeRoot", d.Parse("<< /Type /StructTreeRoot >>")); }, "tags "},
        {"marked content only", [](Document& d) { d.root.replaceKey("/MarkInfo", d.Parse("<< /Marked true >>")); },
         "tags "},
        {"layers",
         [](Document& d) {
             d.root.replaceKey("/OCProperties", d.Parse("<< /OCGs [<< /Type /OCG /Name (L) >>] /D << >> >>"));
         },
         "layers "},
        {"a link to a named destination",
         [](Document& d) {
             d.AddNamedDestinations();
             d.AddAnnotation("<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /Dest (intro) >>");
         },
         "links "},
        {"a link whose action goes to a name, and one with a script",
         [](Document& d) {
             // The two annotations hold one loss each, so the search must not stop at the first.
             // The name is given inside a /GoTo action here, not as the link's own /Dest.
             d.AddNamedDestinations();
             d.AddAnnotation("<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /A << /S /GoTo /D /intro >> >>");
             d.AddAnnotation("<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /A << /S /JavaScript /JS (x) >> >>");
         },
         "scripts links "},
        {"links to pages only",
         [](Document& d) {
             // The document defines a name, but its link gives the target directly, so nothing
             // depends on the name.
             d.AddNamedDestinations();
             d.AddAnnotation("<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /Dest [2 0 R /Fit] >>");
         },
         ""},
        {"broken parts",
         [](Document& d) {
             // Each part has a type other than the one expected: a string for the form, an array
             // for the layers, and null and a number as tree nodes. They must neither count as
             // losses nor stop the search with an exception.
             d.root.replaceKey("/AcroForm", d.Parse("(not a form)"));
             d.root.replaceKey("/OCProperties", d.Parse("[1 2]"));
             d.root.replaceKey("/Names", d.Parse("<< /JavaScript << /Kids [null 7] >> >>"));
         },
         ""},
    };
    for (const auto& c : cases)
    {
        Document document(c.build);
        EXPECT_EQ(Found(FindRewriteLosses(document.pdf)), c.found) << c.what;
    }
}

TEST(RewriteLosses, TheInspectionLooksOnlyWhenAsked)
{
    TempDir dir;
    Document form([](Document& d) { d.root.replaceKey("/AcroForm", d.Parse("<< /Fields [<< /FT /Tx /T (a) >>] >>")); });
    const std::string path = dir / "form.pdf";
    // The inspection takes a path, so the document has to be on disk first.
    QPDFWriter writer(form.pdf, path.c_str());
    writer.write();
    EXPECT_TRUE(InspectInput(wxString::FromUTF8(path), true).losses.formFields);
    // The same file with its field reports nothing, so an empty answer from a plain inspection
    // does not mean that nothing would be lost.
    EXPECT_FALSE(InspectInput(wxString::FromUTF8(path)).losses.Any());
}

TEST(RewriteLosses, ReportNamesEachFileThatWouldLoseSomethingAndWhat)
{
    RewriteLosses form;
    form.formFields = true;
    form.scripts = true;
    RewriteLosses layers;
    layers.layers = true;
    // Paths and losses are matched by position; the second file loses nothing and gets no line.
    const wxArrayString paths = wxSplit("/a/form.pdf|/a/plain.pdf|/a/layers.pdf", '|', '\0');
    EXPECT_EQ(RewriteLossesReport(paths, {form, RewriteLosses(), layers}),
              "\"/a/form.pdf\": fillable form fields, JavaScript\n\"/a/layers.pdf\": layers");
    EXPECT_EQ(RewriteLossesReport(paths, {RewriteLosses(), RewriteLosses(), RewriteLosses()}), "");

    // A long list names the first files and counts the rest.
    wxArrayString many;
    std::vector<RewriteLosses> losses;
    // Three files more than the list may hold, each with a loss, so exactly three remain to be
    // counted.
    for (size_t i = 0; i < ListedBadInputs + 3; ++i)
    {
        many.Add(wxString::Format("/a/%zu.pdf", i));
        losses.push_back(layers);
    }
    const wxString report = RewriteLossesReport(many, losses);
    // One line for each listed file and a last one with the count: the breaks between them equal
    // the number of listed files.
    EXPECT_EQ(report.Freq('\n'), static_cast<int>(ListedBadInputs));
    EXPECT_TRUE(report.EndsWith("Files not listed: 3")) << report;
}
