#include "frame/source_list.h"

#include "frame/source_files.h"

wxIMPLEMENT_CLASS(PDFQuormerListBox, wxListBox);

wxBEGIN_EVENT_TABLE(PDFQuormerListBox, wxListBox)
wxEND_EVENT_TABLE()

PDFQuormerListBox::PDFQuormerListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                     const wxSize& size)
    : wxListBox(parent, id, pos, size, 0, nullptr, 0, wxDefaultValidator, "PDFQuormerListBox")
{
}

void PDFQuormerListBox::AddFile(const wxString& path)
{
    const unsigned int n = GetCount();
    m_filePaths.Insert(path, n);
    Insert(SourceDisplayName(path), n);
}

void PDFQuormerListBox::RemoveSelectedFile()
{
    const int k = GetSelection();
    if (k == wxNOT_FOUND)
        return;
    Delete(k);
    m_filePaths.RemoveAt(k);
    SetSelection(wxNOT_FOUND);
}

void PDFQuormerListBox::MoveSelectedUp()
{
    const int k = GetSelection();
    if (k == wxNOT_FOUND || k == 0)
        return;
    SwapWith(k, k - 1);
}

void PDFQuormerListBox::MoveSelectedDown()
{
    const int k = GetSelection();
    if (k == wxNOT_FOUND || k + 1 >= static_cast<int>(GetCount()))
        return;
    SwapWith(k, k + 1);
}

void PDFQuormerListBox::SwapWith(int selected, int other)
{
    std::swap(m_filePaths[selected], m_filePaths[other]);
    const wxString text = GetString(selected);
    SetString(selected, GetString(other));
    SetString(other, text);
    SetSelection(other);
}

void PDFQuormerListBox::RemoveAllFiles()
{
    m_filePaths.Clear();
    Clear();
}
