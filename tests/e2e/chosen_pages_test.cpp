// Pages chosen, turned and padded in both merge methods, through the merge job, read back with poppler and qpdf.
#include <gtest/gtest.h>

#include "support/pdf_fixture.h"

#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/merge_job_run.h"
#include "support/temp_dir.h"

namespace
{
using Lines = std::vector<std::string>;

/// The text of each page, white space trimmed.
Lines PageTexts(const std::string& path)
{
    Lines pages;
    std::stringstream text(PdfText(path));
    std::string page;
    while (std::getline(text, page, '\f'))
    {
        const size_t first = page.find_first_not_of(" \n");
        const size_t last = page.find_last_not_of(" \n");
        pages.push_back(first == std::string::npos ? std::string() : page.substr(first, last - first + 1));
    }
    return pages;
}

/// For each page (from 1) the pages its links go to; 0 for a link that goes to no page of the document.
std::vector<std::vector<int>> LinkTargets(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::map<QPDFObjGen, int> numbers;
    std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    for (size_t i = 0; i < pages.size(); ++i)
        numbers.emplace(pages[i].getObjGen(), static_cast<int>(i + 1));
    QPDFObjectHandle names = pdf.getRoot().getKey("/Names");
    std::vector<std::vector<int>> targets;
    for (auto page : pages)
    {
        std::vector<int> own;
        QPDFObjectHandle annots = page.getKey("/Annots");
        for (auto& annot : annots.isArray() ? annots.getArrayAsVector() : std::vector<QPDFObjectHandle>())
        {
            if (!annot.getKey("/Subtype").isNameAndEquals("/Link"))
                continue;
            QPDFObjectHandle destination = annot.getKey("/Dest");
            if (destination.isNull() && annot.getKey("/A").isDictionary())
                destination = annot.getKey("/A").getKey("/D");
            if (destination.isString() && names.isDictionary() && names.getKey("/Dests").isDictionary())
            {
                QPDFNameTreeObjectHelper tree(names.getKey("/Dests"), pdf);
                QPDFObjectHandle found;
                destination = tree.findObject(destination.getUTF8Value(), found) ? found : QPDFObjectHandle::newNull();
            }
            if (destination.isDictionary())
                destination = destination.getKey("/D");
            int target = 0;
            if (destination.isArray() && destination.getArrayNItems() > 0)
            {
                auto at = numbers.find(destination.getArrayItem(0).getObjGen());
                target = at == numbers.end() ? 0 : at->second;
            }
            own.push_back(target);
        }
        targets.push_back(own);
    }
    return targets;
}

/// Each form field's name and the pages (from 1) of its widgets.
std::map<std::string, std::vector<int>> FieldWidgets(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFAcroFormDocumentHelper form(pdf);
    const auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    std::map<std::string, std::vector<int>> fields;
    for (size_t i = 0; i < pages.size(); ++i)
    {
        for (auto& widget : form.getWidgetAnnotationsForPage(pages[i]))
            fields[form.getFieldForAnnotation(widget).getFullyQualifiedName()].push_back(static_cast<int>(i + 1));
    }
    return fields;
}

class ChosenPagesTest : public ::testing::TestWithParam<MergeMethod>
{
protected:
    TempDir dir;

    void SetUp() override { ASSERT_FALSE(GhostscriptPath().empty()) << "Ghostscript is not installed"; }

    /// Twelve pages labelled i-iii then 1-9, with bookmarks (one of them under a bookmark
    /// of a page left out), links and a text field on its second page.
    std::string WriteBook()
    {
        PdfFixture book;
        for (int page = 1; page <= 12; ++page)
            book.AddPage("Book " + std::to_string(page));
        book.Pdf().getRoot().replaceKey("/PageLabels",
                                        QPDFObjectHandle::parse("<< /Nums [0 << /S /r >> 3 << /S /D >>] >>"));
        QPDFObjectHandle cover = book.AddBookmark("Cover", book.PageDestination(0));
        book.AddBookmark("Five", book.PageDestination(4));
        book.AddBookmark("Ten", book.PageDestination(9));
        QPDFObjectHandle two = book.Object("<< /Title (Two) >>");
        two.replaceKey("/Dest", book.PageDestination(1));
        two.replaceKey("/Parent", cover);
        cover.replaceKey("/First", two);
        cover.replaceKey("/Last", two);
        cover.replaceKey("/Count", QPDFObjectHandle::newInteger(1));
        book.AddLink(1, book.PageDestination(11));
        book.AddLink(11, book.PageDestination(4));
        QPDFObjectHandle field = book.Object("<< /FT /Tx /T (name) /Type /Annot /Subtype /Widget "
                                             "/Rect [72 400 300 430] /F 4 /DA (/Helv 12 Tf 0 g) >>");
        field.replaceKey("/P", book.Page(1));
        book.Page(1).getKey("/Annots").appendItem(field);
        QPDFObjectHandle form = book.Object("<< /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv << /Type /Font "
                                            "/Subtype /Type1 /BaseFont /Helvetica >> >> >> >>");
        form.replaceKey("/Fields", QPDFObjectHandle::newArray({field}));
        book.Pdf().getRoot().replaceKey("/AcroForm", form);
        // Without an Info dictionary Ghostscript drops a file's whole outline.
        book.Pdf().getTrailer().replaceKey("/Info", book.Object("<< /Title (Book) >>"));
        const std::string path = dir / "book.pdf";
        book.Save(path);
        return path;
    }

    ::testing::AssertionResult Merge(MergeJobRun& run, const std::vector<std::string>& sources)
    {
        run.method = GetParam();
        return run.Run(sources, dir / "out.pdf", true);
    }
};
} // namespace

TEST_P(ChosenPagesTest, ChosenPagesTurnedAndPaddedWithTheirBookmarksLinksLabelsAndField)
{
    const std::string book = WriteBook();
    const std::string notes = dir / "notes.ps";
    WritePostScript(notes, {"Note A", "Note B", "Note C"});
    const std::string wide = dir / "wide.pdf";
    ASSERT_TRUE(WritePdf(wide, {"Wide one"})); // A4, upright

    MergeJobRun run;
    run.choices = {{"z-10,2,2", 0}, {"2-", 0}, {"", 1}};
    run.padOddFiles = true;
    ASSERT_TRUE(Merge(run, {book, notes, wide}));
    ASSERT_EQ(run.result.end, MergeEnd::Completed) << run.result.report;
    const std::string out = dir / "out.pdf";

    // Five pages of the book, a blank page after them (odd), two notes (even: none), the wide page.
    EXPECT_EQ(PageTexts(out),
              (Lines{"Book 12", "Book 11", "Book 10", "Book 2", "Book 2", "", "Note B", "Note C", "Wide one"}));
    EXPECT_EQ(ShownPageSize(out, 6), "612x792");
    EXPECT_EQ(ShownPageSize(out, 9), "842x595");
    EXPECT_EQ(TextDirection(out, 9), "down");
    EXPECT_EQ(ShownPageSize(out, 1), "612x792");

    const JSON json = QpdfJson(out);
    EXPECT_EQ(PageLabels(json), (Lines{"9", "8", "7", "ii", "ii", "iii", "7", "8", "9"}));
    // The bookmark of a page left out goes, its child moves up; each file's entry is at its first chosen page.
    EXPECT_EQ(Outlines(json), (Lines{"book -> 1", "  Two -> 4", "  Ten -> 3", "notes -> 7", "wide -> 9"}));
    // The link to a page left out is gone; both copies of page 2 link to page 12, now the first.
    const auto links = LinkTargets(out);
    ASSERT_EQ(links.size(), 9u);
    EXPECT_EQ(links[0], std::vector<int>{});
    EXPECT_EQ(links[3], std::vector<int>{1});
    EXPECT_EQ(links[4], std::vector<int>{1});
    if (GetParam() == MergeMethod::Copy)
    {
        // Ghostscript's rewrite does not keep form fields (the program warns of it before).
        EXPECT_EQ(FieldWidgets(out), (std::map<std::string, std::vector<int>>{{"name", {4}}}));
    }
    int status = -1;
    const std::string check = RunCapture("qpdf --check " + ShellQuote(out) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << check;
    EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
}

TEST_P(ChosenPagesTest, AChoicePastTheEndIsRefusedNamingTheFileAndNothingRuns)
{
    const std::string shortPdf = dir / "short.pdf";
    ASSERT_TRUE(WritePdf(shortPdf, {"1", "2", "3", "4", "5"}));
    const std::string notes = dir / "notes.ps";
    WritePostScript(notes, {"Note A", "Note B", "Note C"});
    struct Case
    {
        std::vector<PageChoice> choices;
        std::string file;
        std::string reason;
    };
    const Case cases[] = {
        // Chosen when the file had twelve pages; it has five now.
        {{{"z-10", 0}}, shortPdf, "page 10 is past the end: this file has 5 pages"},
        {{{"", 0}, {"2,5", 0}}, notes, "page 5 is past the end: this file has 3 pages"},
    };
    for (const Case& c : cases)
    {
        MergeJobRun run;
        run.choices = c.choices;
        ASSERT_TRUE(Merge(run, {shortPdf, notes}));
        EXPECT_EQ(run.result.end, MergeEnd::Failed);
        const std::string report = run.result.report.utf8_string();
        EXPECT_NE(report.find("These files cannot be merged:"), std::string::npos) << report;
        EXPECT_NE(report.find("\"" + c.file + "\" " + c.reason), std::string::npos) << report;
        EXPECT_FALSE(FileExists(dir / "out.pdf"));
    }
}

INSTANTIATE_TEST_SUITE_P(BothMethods, ChosenPagesTest, ::testing::Values(MergeMethod::Ghostscript, MergeMethod::Copy),
                         [](const auto& info) { return info.param == MergeMethod::Copy ? "Copy" : "Ghostscript"; });

TEST(ChosenPagesGhostscript, ATurnSurvivesATemplateThatTurnsPagesByTheirText)
{
    TempDir dir;
    ASSERT_FALSE(GhostscriptPath().empty()) << "Ghostscript is not installed";
    const std::string upright = dir / "upright.pdf";
    ASSERT_TRUE(WritePdf(upright, {"Upright page", "Second page"}));
    // Left to itself pdfwrite turns a page whose text runs down back upright.
    for (const char* turning : {"", "-dAutoRotatePages#/All "})
    {
        MergeJobRun run;
        run.argsTemplate = wxString("-dCompatibilityLevel#1.4 -q -dSAFER -dNOPAUSE -dBATCH ") + turning
                           + "-sDEVICE#pdfwrite -sOutputFile#\"%OUTFILE%\" -f %INFILES%";
        run.choices = {{"2,1", 3}};
        ASSERT_TRUE(run.Run({upright}, dir / "out.pdf"));
        ASSERT_EQ(run.result.end, MergeEnd::Completed) << run.result.report;
        EXPECT_EQ(PageTexts(dir / "out.pdf"), (Lines{"Second page", "Upright page"})) << turning;
        for (int page : {1, 2})
        {
            EXPECT_EQ(ShownPageSize(dir / "out.pdf", page), "842x595") << turning;
            EXPECT_EQ(TextDirection(dir / "out.pdf", page), "down") << turning;
        }
    }
}
