// The copy method's reports and what it keeps, on fixtures made here with libqpdf: the file
// at fault named with its true cause, damaged content told, later opening scripts kept,
// PDFs without a header taken.
#include <gtest/gtest.h>

#include "support/pdf_fixture.h"

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>

#include <atomic>
#include <functional>
#include <set>

#include "document/copy_merge.h"
#include "document/output_check.h"
#include "document/security.h"
#include "support/fixtures.h"
#include "support/merge_job_run.h"
#include "support/temp_dir.h"

namespace
{
bool Contains(const wxString& text, const std::string& part)
{
    return text.utf8_string().find(part) != std::string::npos;
}

/// A three-page PDF saved at `path`; `change` may alter it first.
void SaveThreePages(const std::string& path, const std::function<void(PdfFixture&)>& change = nullptr)
{
    PdfFixture input;
    for (const char* text : {"One", "Two", "Three"})
        input.AddPage(text);
    if (change)
        change(input);
    input.Save(path);
}

/// Copies the files `names` of `dir` into "out.pdf" there and opens the result in `result`.
::testing::AssertionResult CopyInto(const TempDir& dir, const std::vector<std::string>& names, QPDF& result)
{
    std::vector<CopyMergeInput> inputs;
    for (const auto& name : names)
        inputs.push_back({wxString::FromUTF8(dir / name), wxString::FromUTF8(name)});
    std::atomic<bool> cancel{false};
    const std::string out = dir / "out.pdf";
    const CopyMergeResult merged =
        CopyMergeDocuments(inputs, CopyMergeOptions(), wxString::FromUTF8(out), nullptr, cancel);
    if (merged.end != CopyMergeEnd::Completed)
        return ::testing::AssertionFailure() << "the copy failed: " << merged.error;
    result.processFile(out.c_str());
    return ::testing::AssertionSuccess();
}

/// The scripts and the jumps of an action chain, in the order they run.
void WalkChain(QPDFObjectHandle action, std::vector<std::string>& scripts, int& jumps, std::set<QPDFObjGen>& seen)
{
    if (action.isArray())
    {
        for (auto& item : action.aitems())
            WalkChain(item, scripts, jumps, seen);
        return;
    }
    if (!action.isDictionary() || (action.isIndirect() && !seen.insert(action.getObjGen()).second))
        return;
    const std::string kind = action.getKey("/S").isName() ? action.getKey("/S").getName() : "";
    if (kind == "/JavaScript")
        scripts.push_back(action.getKey("/JS").getUTF8Value());
    else if (kind == "/GoTo")
        ++jumps;
    WalkChain(action.getKey("/Next"), scripts, jumps, seen);
}
} // namespace

TEST(CopyMethodReports, AnInputWhosePagesCannotAllBeCopiedIsNamedAndNothingBlamesGhostscript)
{
    TempDir dir;
    const std::string good = dir / "good.pdf", lying = dir / "lying.pdf";
    ASSERT_TRUE(WritePdf(good, {"Good"}));
    // Three kids and a count of three, but the second kid is a branch without pages: the
    // inspection takes the count at its word, and libqpdf finds two pages to copy.
    SaveThreePages(lying, [](PdfFixture& input) {
        QPDFObjectHandle kids = input.Pdf().getRoot().getKey("/Pages").getKey("/Kids");
        kids.setArrayItem(1, input.Object("<< /Type /Pages /Kids [] /Count 1 >>"));
    });

    MergeJobRun run;
    run.method = MergeMethod::Copy;
    ASSERT_TRUE(run.Run({good, lying}, dir / "out.pdf"));
    const wxString& report = run.result.report;
    EXPECT_EQ(run.result.end, MergeEnd::Failed);
    EXPECT_TRUE(Contains(report, "\"" + lying + "\": 2 of its 3 pages")) << report;
    EXPECT_TRUE(Contains(report, "could not all be copied")) << report;
    EXPECT_FALSE(Contains(report, good)) << report;
    EXPECT_FALSE(Contains(report, "Ghostscript")) << report;
    EXPECT_FALSE(Contains(report, "disk")) << report;
    EXPECT_FALSE(FileExists(dir / "out.pdf"));
}

TEST(CopyMethodReports, AnInputsFaultyNameCopiedIntoTheResultIsNoIncompleteDocument)
{
    // A name with a stray "#" (a fuzzed file had several): libqpdf reads it with a warning
    // and writes it back as it was, so the result warns the same when read again.
    TempDir dir;
    const std::string odd = dir / "odd.pdf";
    SaveThreePages(odd);
    std::string bytes = ReadFileText(odd);
    const size_t font = bytes.find("/Helvetica");
    ASSERT_NE(font, std::string::npos);
    bytes.replace(font, 10, "/Helv#tica");
    WriteFileText(odd, bytes);

    MergeJobRun run;
    run.method = MergeMethod::Copy;
    const std::string out = dir / "out.pdf";
    ASSERT_TRUE(run.Run({odd}, out));
    EXPECT_EQ(run.result.end, MergeEnd::Completed) << run.result.report;
    EXPECT_EQ(PdfPageCount(out), 3);
    // The result does warn when read again; only the copy's check may take it as the input's.
    EXPECT_EQ(CheckOutput(wxString::FromUTF8(out), SecuritySettings()).problem, OutputProblem::Incomplete);
    EXPECT_EQ(CheckOutput(wxString::FromUTF8(out), SecuritySettings(), true).problem, OutputProblem::None);
}

TEST(CopyMethodReports, APageKeyOfTheWrongKindIsCopiedAsItIs)
{
    // Annotations and actions as a number and a name, as a fuzzed file had them.
    TempDir dir;
    const std::string odd = dir / "odd.pdf";
    SaveThreePages(odd, [](PdfFixture& input) {
        input.Page(0).replaceKey("/Annots", QPDFObjectHandle::newInteger(5));
        input.Page(1).replaceKey("/AA", QPDFObjectHandle::newName("/Open"));
    });
    QPDF result;
    ASSERT_TRUE(CopyInto(dir, {"odd.pdf"}, result));
    std::vector<QPDFObjectHandle> pages = result.getAllPages();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].getKey("/Annots").getIntValue(), 5);
    EXPECT_EQ(pages[1].getKey("/AA").getName(), "/Open");
}

TEST(CopyMethodReports, DamagedPageContentIsCopiedAsItIsAndToldWithItsFileAndPages)
{
    TempDir dir;
    const std::string good = dir / "good.pdf", torn = dir / "torn.pdf";
    ASSERT_TRUE(WritePdf(good, {"Good"}));
    // A zlib header, then bytes no inflater takes; and a whole page's content cut in half.
    const std::string broken = std::string("\x78\x9c", 2) + "this is not deflated data at all";
    Pl_Buffer buffer("deflated");
    Pl_Flate deflate("deflate", &buffer, Pl_Flate::a_deflate);
    std::string text;
    for (int line = 0; line < 200; ++line)
        text += "BT /F1 12 Tf 72 " + std::to_string(720 - 3 * line) + " Td (Line " + std::to_string(line) + ") Tj ET\n";
    deflate.write(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    deflate.finish();
    const auto deflated = buffer.getBufferSharedPointer();
    const std::string whole(reinterpret_cast<const char*>(deflated->getBuffer()), deflated->getSize());
    const std::string cut = whole.substr(0, whole.size() / 2);
    SaveThreePages(torn, [&](PdfFixture& input) {
        const QPDFObjectHandle flate = QPDFObjectHandle::newName("/FlateDecode");
        input.Page(1).getKey("/Contents").replaceStreamData(broken, flate, QPDFObjectHandle::newNull());
        input.Page(2).getKey("/Contents").replaceStreamData(cut, flate, QPDFObjectHandle::newNull());
    });

    MergeJobRun run;
    run.method = MergeMethod::Copy;
    const std::string out = dir / "out.pdf";
    ASSERT_TRUE(run.Run({good, torn}, out));
    ASSERT_EQ(run.result.end, MergeEnd::CompletedWithReports) << run.result.report;
    EXPECT_EQ(run.result.report.utf8_string(),
              "These files have pages whose content is damaged; they were copied as they are:\n\n\"" + torn
                  + "\": pages 2-3");
    ASSERT_EQ(PdfPageCount(out), 4);
    QPDF result;
    result.setSuppressWarnings(true);
    result.processFile(out.c_str());
    // Copied as they were, byte for byte.
    std::vector<QPDFObjectHandle> pages = result.getAllPages();
    EXPECT_EQ(pages.at(2).getKey("/Contents").getRawStreamData()->getSize(), broken.size());
    EXPECT_EQ(pages.at(3).getKey("/Contents").getRawStreamData()->getSize(), cut.size());
    EXPECT_NE(PdfText(out).find("One"), std::string::npos);
}

TEST(CopyMethodReports, ALaterInputsOpeningScriptsRunAfterTheResultsOpeningWithoutItsJumps)
{
    TempDir dir;
    PdfFixture first;
    first.AddPage("First");
    first.Pdf().getRoot().replaceKey("/OpenAction", first.PageDestination(0));
    first.Save(dir / "first.pdf");
    // A jump with a script behind it, and a script with a jump behind it.
    PdfFixture second;
    second.AddPage("Second");
    QPDFObjectHandle jump = second.Object("<< /S /GoTo /Next [ << /S /JavaScript /JS (second) >> ] >>");
    jump.replaceKey("/D", second.PageDestination(0));
    second.Pdf().getRoot().replaceKey("/OpenAction", jump);
    second.Save(dir / "second.pdf");
    PdfFixture third;
    third.AddPage("Third");
    QPDFObjectHandle script = third.Object("<< /S /JavaScript /JS (third) >>");
    QPDFObjectHandle back = third.Object("<< /S /GoTo >>");
    back.replaceKey("/D", third.PageDestination(0));
    script.replaceKey("/Next", back);
    third.Pdf().getRoot().replaceKey("/OpenAction", script);
    third.Save(dir / "third.pdf");

    QPDF result;
    ASSERT_TRUE(CopyInto(dir, {"first.pdf", "second.pdf", "third.pdf"}, result));
    QPDFObjectHandle opening = result.getRoot().getKey("/OpenAction");
    ASSERT_TRUE(opening.isDictionary());
    EXPECT_EQ(opening.getKey("/D").getArrayItem(0).getObjGen(), result.getAllPages().at(0).getObjGen());
    std::vector<std::string> scripts;
    int jumps = 0;
    std::set<QPDFObjGen> seen;
    WalkChain(opening, scripts, jumps, seen);
    EXPECT_EQ(scripts, (std::vector<std::string>{"second", "third"}));
    EXPECT_EQ(jumps, 1);
}

TEST(CopyMethodReports, APdfWithoutItsHeaderMergesByCopyAndGhostscriptRefusesIt)
{
    TempDir dir;
    const std::string good = dir / "good.pdf", headless = dir / "headless.pdf";
    ASSERT_TRUE(WritePdf(good, {"Good"}));
    SaveThreePages(headless);
    std::string bytes = ReadFileText(headless);
    bytes.replace(bytes.find("%PDF-"), 5, "%XYZ-");
    WriteFileText(headless, bytes);

    MergeJobRun copy;
    copy.method = MergeMethod::Copy;
    const std::string out = dir / "out.pdf";
    ASSERT_TRUE(copy.Run({good, headless}, out));
    EXPECT_EQ(copy.result.end, MergeEnd::Completed) << copy.result.report;
    EXPECT_EQ(PdfPageCount(out), 4);
    const std::string text = PdfText(out);
    EXPECT_LT(text.find("Good"), text.find("Three"));

    MergeJobRun ghostscript;
    const std::string refused = dir / "refused.pdf";
    ASSERT_TRUE(ghostscript.Run({good, headless}, refused));
    EXPECT_EQ(ghostscript.result.end, MergeEnd::Failed);
    EXPECT_EQ(ghostscript.result.report.utf8_string(),
              "These files cannot be merged:\n\n\"" + headless
                  + "\" has no PDF header, which Ghostscript needs; copying the pages unchanged can merge it");
    EXPECT_FALSE(FileExists(refused));
}
