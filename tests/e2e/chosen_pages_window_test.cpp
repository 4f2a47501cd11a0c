// Pages chosen, turned and padded through the window, merged by each method with the real Ghostscript.
#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/select_pages_dialog.h"
#include "frame/ids.h"
#include "frame/source_list.h"
#include "support/answer_dialog.h"
#include "support/frame_with_ghostscript.h"
#include "support/merge_wait.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace
{
/// The first word of each page as pdftotext reads it, "" for a page without text.
std::vector<std::string> FirstWords(const std::string& pdf)
{
    std::vector<std::string> words;
    std::istringstream pages(PdfText(pdf));
    for (std::string page; std::getline(pages, page, '\f');)
    {
        std::istringstream text(page);
        std::string first;
        text >> first;
        words.push_back(first);
    }
    return words;
}

/// True when a page "WxH" as shown is wider than tall.
bool Landscape(const std::string& shownSize)
{
    double width = 0, height = 0;
    return sscanf(shownSize.c_str(), "%lfx%lf", &width, &height) == 2 && width > height;
}

class ChosenPagesWindowTest : public FrameWithGhostscriptTest, public ::testing::WithParamInterface<MergeMethod>
{
protected:
    void Select(size_t row)
    {
        frame->GetSourceList()->SetSelections({row});
        wxTheApp->ProcessIdle();
    }

    /// Opens Select Pages from the Edit menu on the selected file, types `text` and chooses OK.
    void ChoosePages(const char* text)
    {
        wxTEST_DIALOG(SendCommand(frame, wxEVT_MENU, ID_SELECT_PAGES),
                      AnswerDialog<SelectPagesDialog>([&](SelectPagesDialog* d) {
                          d->GetPagesField()->SetValue(text);
                          EXPECT_TRUE(PressSave(d)) << text;
                          return wxID_OK;
                      }));
    }
};
} // namespace

TEST_P(ChosenPagesWindowTest, ChosenTurnedAndPaddedPagesInTheChosenOrder)
{
    const std::string a = dir / "a.pdf", b = dir / "b.ps", c = dir / "c.pdf";
    ASSERT_TRUE(WritePdf(a, {"A1", "A2", "A3", "A4", "A5"}));
    WritePostScript(b, {"B1", "B2", "B3"});
    ASSERT_TRUE(WritePdf(c, {"C1", "C2", "C3"}));
    frame->GetPreferences().mergeMethod = GetParam();
    frame->GetPreferences().padOddFiles = true;
    wxArrayString sources;
    for (const std::string& path : {a, b, c})
        sources.Add(wxString::FromUTF8(path));
    frame->AddSourceFiles(sources);
    PDFQuormerListBox* list = frame->GetSourceList();
    ASSERT_TRUE(WaitUntil([&] { return list->GetPageCount(0) == 5 && list->GetPageCount(2) == 3; }));

    Select(0);
    ChoosePages("z-4, 2");
    // A PostScript file's pages are counted only when it is merged: it is taken whole.
    Select(2);
    SendCommand(frame, wxEVT_MENU, ID_ROTATE_RIGHT);
    frame->GetDestinationFolderField()->ChangeValue(wxString::FromUTF8(dir.Path()));
    frame->GetDestinationFileField()->ChangeValue("merged");
    SendCommand(frame, wxEVT_MENU, ID_QUORM);
    ASSERT_TRUE(WaitForMerge(frame));

    const std::string merged = dir / "merged.pdf";
    // a.pdf's three chosen pages and b.ps's three are odd in number: a blank page follows
    // each; c.pdf is last.
    EXPECT_EQ(FirstWords(merged),
              (std::vector<std::string>{"A5", "A4", "A2", "", "B1", "B2", "B3", "", "C1", "C2", "C3"}));
    EXPECT_EQ(ShownPageSize(merged, 4), ShownPageSize(merged, 3))
        << "the blank page has the size of the page before it";
    for (int page = 1; page <= 11; ++page)
        EXPECT_EQ(Landscape(ShownPageSize(merged, page)), page >= 9) << "page " << page << " turned only if from c.pdf";
    int status = -1;
    const std::string check = RunCapture("qpdf --check " + ShellQuote(merged) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << check;
}

INSTANTIATE_TEST_SUITE_P(BothMethods, ChosenPagesWindowTest,
                         ::testing::Values(MergeMethod::Ghostscript, MergeMethod::Copy),
                         [](const auto& info) { return std::string(MergeMethodText(info.param)); });
