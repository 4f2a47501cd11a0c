// The Select Pages dialog: which pages of one file go into the merge, checked as they are typed.
#pragma once

#include <wx/dialog.h>

class wxStaticText;
class wxTextCtrl;

/// Asks which pages of one file of `pageCount` pages the merge takes, in the page-range
/// syntax. A line under the field says at every key how many pages the text chooses, or
/// what is wrong with it; OK stays off until the text is valid. Plain data in and out.
class SelectPagesDialog : public wxDialog
{
public:
    SelectPagesDialog(wxWindow* parent, const wxString& fileName, int pageCount, const wxString& pages);

    /// The text is refused while it chooses no page of the file.
    bool Validate() override;
    /// The range text the choice keeps: trimmed, empty when every page is chosen in order.
    wxString GetPages() const;

    wxTextCtrl* GetPagesField() const { return m_field; }
    wxStaticText* GetPagesLine() const { return m_line; }

private:
    void OnText(wxCommandEvent& event);
    /// The line and OK follow the text.
    void UpdateLine();
    int LineWidth() const;

    int m_pageCount;
    wxTextCtrl* m_field = nullptr;
    wxStaticText* m_line = nullptr;

    wxDECLARE_EVENT_TABLE();
};
