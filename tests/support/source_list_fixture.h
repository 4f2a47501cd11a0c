// A frame with a source list and the helpers the list tests share.
#pragma once
// The main window with a few files in its source list, and the means to work it with
// the simulated mouse and keyboard.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <glib.h>
#include <wx/dataview.h>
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
#include "merge/source_files.h"
#include "frame/source_list.h"
#include "support/answer_dialog.h"
#include "support/temp_dir.h"
#include "support/string_lists.h"
#include "support/wait_until.h"

using Names = std::vector<std::string>;
using Rows = std::vector<size_t>;

inline Names Column(const PDFQuormerListBox* list, PDFQuormerListBox::Column column)
{
    Names texts;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        texts.push_back(list->GetCellText(i, column).utf8_string());
    return texts;
}

inline Names NamesIn(const PDFQuormerListBox* list)
{
    return Column(list, PDFQuormerListBox::NameColumn);
}

inline Names Paths(const PDFQuormerListBox* list)
{
    Names paths;
    for (const auto& p : list->GetFilePaths())
        paths.push_back(p.utf8_string());
    return paths;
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
        ASSERT_TRUE(WaitUntil([&] { return frame->IsShownOnScreen(); }));
        Settle();
        window->SetFocus();
        ASSERT_TRUE(WaitUntil([&] {
            const wxWindow* focus = wxWindow::FindFocus();
            return focus && (focus == window || focus->GetParent() == window);
        })) << "no focus";
    }

    /// A point inside a row, in the list's own coordinates (where its mouse events come).
    wxPoint RowPoint(size_t row) const
    {
        const wxRect rect = list->GetItemRect(list->ItemAt(row));
        return wxPoint(rect.x + 20, rect.y + rect.height / 2);
    }

    /// The centre of a row in screen coordinates.
    wxPoint RowOnScreen(size_t row) const { return list->ClientToScreen(RowPoint(row)); }

    /// Drags the selected rows the way the native list does: the drag starts on row `from`
    /// and carries what the list hands over when a drag starts; it is dropped before row
    /// `before` (past the last row: at the end). Returns whether the list took it.
    bool DragSelection(size_t from, size_t before)
    {
        wxDataViewEvent begin(wxEVT_DATAVIEW_ITEM_BEGIN_DRAG, list, list->ItemAt(from));
        if (!list->HandleWindowEvent(begin) || !begin.IsAllowed() || !begin.GetDataObject())
            return false;
        const std::unique_ptr<wxDataObject> carried(begin.GetDataObject());
        const wxDataFormat format = carried->GetPreferredFormat();
        std::string bytes(carried->GetDataSize(format), '\0');
        if (!carried->GetDataHere(format, bytes.data()))
            return false;
        return Drop(before, format, bytes);
    }

    /// What the native list hands its drop handler when data of `format` arrives before row
    /// `before` (past the last row: at the end); returns whether the list took it.
    bool Drop(size_t before, const wxDataFormat& format, std::string bytes)
    {
        wxDataViewEvent drop(wxEVT_DATAVIEW_ITEM_DROP, list,
                             before < list->GetCount() ? list->ItemAt(before) : wxDataViewItem());
        drop.SetDataFormat(format);
        drop.SetDataSize(bytes.size());
        drop.SetDataBuffer(bytes.data());
        return list->HandleWindowEvent(drop) && drop.IsAllowed();
    }

    /// A drop from a file manager: the files as a list of file addresses.
    bool DropFiles(size_t before, std::initializer_list<const char*> paths)
    {
        std::string uris;
        for (const char* path : paths)
        {
            gchar* uri = g_filename_to_uri(path, nullptr, nullptr);
            uris += std::string(uri) + "\r\n";
            g_free(uri);
        }
        return Drop(before, wxDataFormat(wxDF_FILENAME), uris);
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
