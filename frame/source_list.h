#pragma once

#include <wx/listbox.h>

/// The source list: shows each file's name and keeps its full path as received,
/// in the order the merge takes them. Duplicates are allowed.
class PDFQuormerListBox : public wxListBox
{
public:
    PDFQuormerListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    void AddFile(const wxString& path);
    void RemoveSelectedFile();
    void MoveSelectedUp();
    void MoveSelectedDown();
    void RemoveAllFiles();
    wxArrayString GetFilePaths() const { return m_filePaths; }

private:
    void SwapWith(int selected, int other);

    wxArrayString m_filePaths;

    wxDECLARE_CLASS(PDFQuormerListBox);
    wxDECLARE_EVENT_TABLE();
};
