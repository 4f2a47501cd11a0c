// One bookmark per source file, made by the real Ghostscript from the argument text
// the program builds, and read back with libqpdf's outline interface.
#include <gtest/gtest.h>

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <fstream>
#include <string>
#include <vector>

#include "core/command_split.h"
#include "document/argument_template.h"
#include "document/security.h"
#include "document/input_inspection.h"
#include "merge/bookmarks.h"
#include "merge/command_line.h"
#include "support/ghostscript_run.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace
{

/// One outline entry as the test compares it: title, first page (from 1) and children.
struct Entry
{
    std::string title;
    int page = 0;
    std::vector<Entry> kids;

    bool operator==(const Entry& other) const
    {
        return title == other.title && page == other.page && kids == other.kids;
    }
};

void PrintTo(const Entry& e, std::ostream* out)
{
    *out << "{" << e.title << " p" << e.page;
    for (const auto& k : e.kids)
    {
        *out << " ";
        PrintTo(k, out);
    }
    *out << "}";
}

std::vector<Entry> Read(QPDF& pdf, std::vector<QPDFOutlineObjectHelper> items)
{
    std::map<QPDFObjGen, int> pageNumbers;
    int n = 0;
    for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages())
        pageNumbers[page.getObjectHandle().getObjGen()] = ++n;
    std::vector<Entry> entries;
    for (auto& item : items)
    {
        Entry e;
        e.title = item.getTitle();
        QPDFObjectHandle dest = item.getDestPage();
        e.page = dest.isNull() ? 0 : pageNumbers[dest.getObjGen()];
        e.kids = Read(pdf, item.getKids());
        entries.push_back(e);
    }
    return entries;
}

std::vector<Entry> Outline(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFOutlineDocumentHelper outlines(pdf);
    return Read(pdf, outlines.getTopLevelOutlines());
}

/// A PDF of `pages` pages whose own outline has one entry per page, titled "Own <page>".
void WritePdfWithBookmarks(const TempDir& dir, const std::string& path, int pages)
{
    const std::string ps = dir / "own.ps";
    std::ofstream out(ps);
    out << "%!PS\n";
    for (int p = 1; p <= pages; ++p)
        out << "[/Title (Own " << p << ") /Page " << p << " /View [/XYZ null null null] /OUT pdfmark\n";
    out << "/Helvetica findfont 24 scalefont setfont\n";
    for (int p = 1; p <= pages; ++p)
        out << "72 700 moveto (O" << p << ") show showpage\n";
    out.close();
    RunCapture("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o " + ShellQuote(path) + " " + ShellQuote(ps));
}

class BookmarksTest : public ::testing::Test
{
protected:
    TempDir dir;
    std::vector<std::string> sources;

    void SetUp() override
    {
        ASSERT_FALSE(GhostscriptPath().empty()) << "Ghostscript is not installed";
        const std::string withOwn = dir / "chapter 2 (draft).pdf";
        WritePdfWithBookmarks(dir, withOwn, 2);
        ASSERT_EQ(Outline(withOwn).size(), 2u);
        const std::string plain = dir / "Übersicht.pdf";
        ASSERT_TRUE(WritePdf(plain, {"P1", "P2", "P3"}));
        const std::string postscript = dir / "appendix.ps";
        WritePostScript(postscript, {"S1"});
        sources = {plain, withOwn, postscript, plain};
    }

    /// What the inspection before a run finds; without the page counts when `withPages` is false.
    std::vector<InputInspection> Inspections(bool withPages) const
    {
        std::vector<InputInspection> found;
        for (const auto& s : sources)
        {
            found.push_back(InspectInput(wxString::FromUTF8(s)));
            if (!withPages)
                found.back().pages = -1;
        }
        return found;
    }

    /// Merges `sources` the way a run does, through the run's input list and the argument split.
    std::string Merge(bool bookmarkEachFile, const std::vector<InputInspection>& inspections)
    {
        const std::string out = dir / (bookmarkEachFile ? "marked.pdf" : "plain.pdf");
        wxArrayString paths;
        for (const auto& s : sources)
            paths.Add(wxString::FromUTF8(s));
        const wxArrayString argv = SplitCommandLine(
            BuildCommandLine(wxString::FromUTF8(GhostscriptPath()), DefaultGhostscriptArgs, SecuritySettings(),
                             wxString::FromUTF8(out), RunInputList(paths, inspections, bookmarkEachFile)));
        const ProcessResult run = RunGhostscript(argv);
        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(PdfPageCount(out), 9);
        return out;
    }
};

} // namespace

TEST_F(BookmarksTest, EachFileGetsAnEntryInListOrderWithItsOwnBookmarksNested)
{
    const std::vector<Entry> own = {{"Own 1", 4, {}}, {"Own 2", 5, {}}};
    const std::vector<Entry> expected = {
        {"Übersicht", 1, {}},
        {"chapter 2 (draft)", 4, own},
        {"appendix", 6, {}},
        {"Übersicht", 7, {}},
    };
    // With the page counts known, and without them (each mark on the next page written).
    for (const bool withPages : {true, false})
    {
        SCOPED_TRACE(withPages);
        EXPECT_EQ(Outline(Merge(true, Inspections(withPages))), expected);
    }
}

TEST_F(BookmarksTest, WithoutTheOptionTheOutlineIsTheInputsOwn)
{
    EXPECT_EQ(Outline(Merge(false, Inspections(true))), (std::vector<Entry>{{"Own 1", 4, {}}, {"Own 2", 5, {}}}));
}
