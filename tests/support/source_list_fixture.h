#pragma once
// The main window with a few files in its source list, and the means to work it with
// the simulated mouse and keyboard.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "frame/drop_target.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "frame/source_files.h"
#include "frame/source_list.h"
#include "support/answer_dialog.h"
#include "support/temp_dir.h"

using Names = std::vector<std::string>;
using Rows = std::vector<size_t>;

inline wxArrayString Strings(std::initializer_list<const char*> texts)
{
    wxArrayString out;
    for (const char* t : texts)
        out.Add(t);
    return out;
}

inline Names Column(const PDFQuormerListBox* list, int column)
{
    Names texts;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        texts.push_back(list->GetItemText(i, column).utf8_string());
    return texts;
}

inline Names Paths(const PDFQuormerListBox* list)
{
    Names paths;
    for (const auto& p : list->GetFilePaths())
        paths.push_back(p.utf8_string());
    return paths;
}

/// Lets the toolkit deliver what is pending until `done` holds or a second has passed.
inline bool WaitFor(const std::function<bool()>& done)
{
    wxStopWatch watch;
    while (!done() && watch.Time() < 1000)
    {
        wxYield();
        wxMilliSleep(5);
    }
    return done();
}

inline void Settle()
{
    for (int i = 0; i < 10; ++i)
    {
        wxYield();
        wxMilliSleep(5);
    }
}

/// Answers the Add Files dialog: checks where it opens and with which filters, then
/// picks `path` or cancels.
class ExpectAddFiles : public wxExpectModalBase<wxFileDialog, ExpectAddFiles>
{
public:
    ExpectAddFiles(wxString folder, wxString path) : m_folder(std::move(folder)), m_path(std::move(path)) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        if (dialog->GetDirectory() != m_folder)
            wxFAIL_MSG("opened in " + dialog->GetDirectory());
        if (dialog->GetWildcard() != AddFilesWildcard())
            wxFAIL_MSG("filters " + dialog->GetWildcard());
        if (!dialog->HasFlag(wxFD_MULTIPLE))
            wxFAIL_MSG("one file only");
        if (m_path.empty())
            return wxID_CANCEL;
        dialog->SetPath(m_path);
        return wxID_OK;
    }

private:
    wxString m_folder;
    wxString m_path;
};

class SourceListTest : public ::testing::Test
{
protected:
    TempDir dir{true};
    std::unique_ptr<PDFQuormerFrame> frame =
        std::make_unique<PDFQuormerFrame>("ZAD Uzodave", wxPoint(40, 40), wxSize(700, 520));
    PDFQuormerListBox* list = frame->GetSourceList();

    void Fill(std::initializer_list<const char*> names)
    {
        wxArrayString paths;
        for (const char* name : names)
            paths.Add(wxString("/d/") + name);
        frame->AddSourceFiles(paths);
    }

    void ShowAndFocus(wxWindow* window)
    {
        frame->Show();
        frame->Raise();
        ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));
        Settle();
        window->SetFocus();
        ASSERT_TRUE(WaitFor([&] {
            const wxWindow* focus = wxWindow::FindFocus();
            return focus && (focus == window || focus->GetParent() == window);
        })) << "no focus";
    }

    /// The centre of a row in screen coordinates.
    wxPoint RowOnScreen(long row) const
    {
        wxRect rect;
        list->GetItemRect(row, rect);
        return list->ClientToScreen(rect.GetPosition() + wxSize(20, rect.height / 2));
    }

    /// A point of a row in the rows' window, where the drop target gets its coordinates;
    /// `fraction` of the row's height from its top.
    wxPoint RowInRowsWindow(long row, double fraction) const
    {
        wxRect rect;
        list->GetItemRect(row, rect);
        const int top = rect.y - list->GetRowsWindow()->GetPosition().y;
        return wxPoint(20, top + static_cast<int>(rect.height * fraction));
    }

    void Click(long row, int modifierKey = 0)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(RowOnScreen(row));
        Settle();
        if (modifierKey)
            sim.KeyDown(modifierKey);
        sim.MouseClick();
        if (modifierKey)
            sim.KeyUp(modifierKey);
        Settle();
    }

    void Press(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator sim;
        sim.Char(key, modifiers);
        Settle();
    }
};
