// PostScript inputs run through the real Ghostscript with the input list a run builds:
// each one ends, defines and draws only for itself, the way it would run alone.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "document/argument_template.h"
#include "document/input_inspection.h"
#include "document/security.h"
#include "merge/command_line.h"
#include "merge/page_markers.h"
#include "support/pdf_fixture.h"
#include "support/fixtures.h"
#include "support/ghostscript_run.h"
#include "support/temp_dir.h"

namespace
{

using Labels = std::vector<std::string>;

/// The words of each page as pdftotext reads them, one text per page.
Labels PageWords(const std::string& pdf, const std::string& password = "")
{
    Labels pages;
    std::istringstream text(PdfText(pdf, password));
    for (std::string page; std::getline(text, page, '\f');)
    {
        std::istringstream words(page);
        std::string all, word;
        while (words >> word)
            all += (all.empty() ? "" : " ") + word;
        pages.push_back(all);
    }
    return pages;
}

/// A PostScript file: "%!PS", a font, then `body`.
std::string Ps(const TempDir& dir, const std::string& name, const std::string& body)
{
    const std::string path = dir / name;
    WriteFileText(path, "%!PS\n/Helvetica findfont 24 scalefont setfont\n" + body + "\n");
    return path;
}

struct Merged
{
    ProcessResult run;
    std::vector<int> markers;
};

/// Merges `sources` into `out` as a run does: inspected, then the run's input list.
Merged Merge(const std::vector<std::string>& sources, const std::string& out,
             const SecuritySettings& security = SecuritySettings())
{
    wxArrayString paths;
    std::vector<InputInspection> inspections;
    for (const auto& s : sources)
    {
        paths.Add(wxString::FromUTF8(s));
        inspections.push_back(InspectInput(paths.Last()));
    }
    Merged merged;
    merged.run = RunGhostscript(BuildCommand(wxString::FromUTF8(GhostscriptPath()), DefaultGhostscriptArgs, security,
                                             wxString::FromUTF8(out), RunInputArguments(paths, inspections)));
    merged.markers = ReadPageMarkers(merged.run.output);
    return merged;
}

/// The pages Ghostscript makes of one file alone, with the default template.
Labels Alone(const TempDir& dir, const std::string& source)
{
    const std::string out = dir / "alone.pdf";
    EXPECT_EQ(RunGhostscript(BuildCommand(wxString::FromUTF8(GhostscriptPath()), DefaultGhostscriptArgs,
                                          SecuritySettings(), wxString::FromUTF8(out),
                                          wxArrayString(1, wxString::FromUTF8(source))))
                  .exitCode,
              0);
    return PageWords(out);
}

class PostScriptInputs : public ::testing::Test
{
protected:
    TempDir dir;
    std::string one, two, both;

    void SetUp() override
    {
        ASSERT_FALSE(GhostscriptPath().empty()) << "Ghostscript is not installed";
        one = dir / "one.pdf";
        two = dir / "two.pdf";
        ASSERT_TRUE(WritePdf(one, {"one"}));
        ASSERT_TRUE(WritePdf(two, {"two"}));
        both = Ps(dir, "both.ps", "72 700 moveto (B-1) show showpage 72 700 moveto (B-2) show showpage");
    }
};

} // namespace

TEST_F(PostScriptInputs, AQuitEndsOnlyItsOwnFileWhereverItStands)
{
    const std::string quit = Ps(dir, "quit.ps", "72 700 moveto (Q-1) show showpage quit");
    struct Case
    {
        std::vector<std::string> sources;
        Labels pages;
    };
    const Case cases[] = {{{quit, one, two}, {"Q-1", "one", "two"}},
                          {{one, quit, both}, {"one", "Q-1", "B-1", "B-2"}},
                          {{one, two, quit}, {"one", "two", "Q-1"}}};
    for (const auto& c : cases)
    {
        const std::string out = dir / "merged.pdf";
        const Merged merged = Merge(c.sources, out);
        EXPECT_EQ(merged.run.exitCode, 0) << merged.run.output;
        EXPECT_EQ(PageWords(out), c.pages);
        // Every input, the one that quits included, is followed by its marker.
        ASSERT_EQ(merged.markers.size(), c.sources.size());
        EXPECT_EQ(merged.markers.back(), int(c.pages.size()));
    }
}

TEST_F(PostScriptInputs, NothingAFileDefinesLeavesOrDrawsReachesTheNext)
{
    struct Case
    {
        const char* name;
        std::string body;
        Labels own; // the file's pages, as Ghostscript makes them of it alone
    };
    const Case cases[] = {
        {"showpage made a no-op: its marks are one page, as alone",
         "/showpage {} def 72 700 moveto (S-1) show showpage 72 600 moveto (S-2) show showpage",
         {"S-1 S-2"}},
        {"showpage made a no-op in global memory",
         "true setglobal globaldict /showpage {} put false setglobal 72 700 moveto (G-1) show showpage "
         "72 600 moveto (G-2) show showpage",
         {"G-1 G-2"}},
        {"the last page unfinished: dropped, as alone",
         "72 700 moveto (T-1) show showpage 72 600 moveto (T-2) show",
         {"T-1"}},
        {"no showpage at all: its one page stands, as alone", "72 700 moveto (E-1) show", {"E-1"}},
        {"operands, a mark and dictionaries left behind",
         "1 2 3 mark 72 700 moveto (L-1) show showpage userdict begin 5 dict begin /moveto {pop pop} def",
         {"L-1"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = Ps(dir, "file.ps", c.body);
        ASSERT_EQ(Alone(dir, file), c.own);
        const std::string out = dir / "merged.pdf";
        const Merged merged = Merge({one, file, both}, out);
        EXPECT_EQ(merged.run.exitCode, 0) << merged.run.output;
        Labels expected = {"one"};
        expected.insert(expected.end(), c.own.begin(), c.own.end());
        expected.insert(expected.end(), {"B-1", "B-2"});
        EXPECT_EQ(PageWords(out), expected);
        EXPECT_EQ(merged.markers, (std::vector<int>{1, 1 + int(c.own.size()), 3 + int(c.own.size())}));
    }
}

TEST_F(PostScriptInputs, AnEncryptedDocumentTakesEnclosedPostScriptPages)
{
    SecuritySettings security;
    security.level = SecurityLevel::Bits128;
    security.openPassword = "open";
    security.permissionsPassword = "owner";
    const std::string out = dir / "locked.pdf";
    const Merged merged = Merge({both, one}, out, security);
    EXPECT_EQ(merged.run.exitCode, 0) << merged.run.output;
    EXPECT_EQ(PdfPageCount(out), -1) << "opens without a password";
    EXPECT_EQ(PageWords(out, "open"), (Labels{"B-1", "B-2", "one"}));
}

TEST_F(PostScriptInputs, AHundredEnclosedInputsInARow)
{
    // Plain lines, no fonts: the kind of list on which temporary files made one per
    // input once crashed Ghostscript after a few dozen.
    std::vector<std::string> sources;
    for (int i = 0; i < 100; ++i)
        sources.push_back(Ps(dir, "line " + std::to_string(i) + ".ps",
                             "72 700 moveto " + std::to_string(100 + i) + " 700 lineto stroke showpage"));
    const std::string out = dir / "merged.pdf";
    const Merged merged = Merge(sources, out);
    EXPECT_EQ(merged.run.exitCode, 0) << merged.run.output;
    EXPECT_EQ(PdfPageCount(out), 100);
    ASSERT_EQ(merged.markers.size(), 100u);
    EXPECT_EQ(merged.markers.back(), 100);
}

TEST_F(PostScriptInputs, PostScriptPagesTurnAsTheirOrientationCommentsSayAndPdfPagesStayAsTheyAre)
{
    // A reference card: portrait paper, drawn turned, that says it is to be read in landscape.
    const std::string card = dir / "card.ps";
    WriteFileText(card, "%!PS-Adobe-3.0\n%%Orientation: Landscape\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n"
                        "<< /PageSize [595 842] >> setpagedevice /Helvetica findfont 24 scalefont setfont\n"
                        "90 rotate 72 -300 moveto (Landscape reference card) show showpage\n%%EOF\n");
    // A portrait page that says so, with a sideways caption that outweighs its other text.
    const std::string note = dir / "note.ps";
    WriteFileText(note, "%!PS-Adobe-3.0\n%%Orientation: Portrait\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n"
                        "<< /PageSize [595 842] >> setpagedevice /Helvetica findfont 24 scalefont setfont\n"
                        "72 750 moveto (Note) show 300 100 translate 90 rotate 0 0 moveto "
                        "(sideways caption running along the page) show showpage\n%%EOF\n");
    // A PDF page turned by its /Rotate, and one whose box is wider than tall.
    const std::string turned = dir / "turned.pdf";
    {
        PdfFixture pdf;
        pdf.AddPage("Turned handout page").replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
        pdf.Save(turned);
    }
    const std::string wide = dir / "wide.pdf";
    {
        PdfFixture pdf;
        pdf.AddPage("Wide chart page", "q 1 0 0 1 0 -300 cm %s Q")
            .replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 792 612]"));
        pdf.Save(wide);
    }
    ASSERT_EQ(ShownPageSize(turned, 1), "792x612");
    ASSERT_EQ(TextDirection(turned, 1), "down");
    ASSERT_EQ(ShownPageSize(wide, 1), "792x612");
    ASSERT_EQ(TextDirection(wide, 1), "across");

    struct Page
    {
        std::string size;
        std::string text;
    };
    const Page landscapeCard{"842x595", "across"}, portraitNote{"595x842", "mixed"};
    const Page turnedAsItWas{"792x612", "down"}, wideAsItWas{"792x612", "across"};
    struct Case
    {
        const char* name;
        std::vector<std::string> sources;
        std::vector<Page> pages;
    };
    // Every PostScript input is read for its own comments, wherever it stands in the list.
    const Case cases[] = {
        {"a card before a turned PDF page", {card, turned}, {landscapeCard, turnedAsItWas}},
        {"a card after another PostScript input", {note, card, wide}, {portraitNote, landscapeCard, wideAsItWas}},
        {"a portrait page after a card", {wide, card, note}, {wideAsItWas, landscapeCard, portraitNote}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string out = dir / "merged.pdf";
        const Merged merged = Merge(c.sources, out);
        ASSERT_EQ(merged.run.exitCode, 0) << merged.run.output;
        ASSERT_EQ(PdfPageCount(out), int(c.pages.size()));
        for (size_t i = 0; i < c.pages.size(); ++i)
        {
            EXPECT_EQ(ShownPageSize(out, int(i) + 1), c.pages[i].size) << "page " << i + 1;
            EXPECT_EQ(TextDirection(out, int(i) + 1), c.pages[i].text) << "page " << i + 1;
        }
    }
    // The card's words come out whole and in order.
    const Labels words = PageWords(dir / "merged.pdf");
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[1], "Landscape reference card");
}
