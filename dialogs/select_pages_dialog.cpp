// The Select Pages dialog: which pages of one file go into the merge, checked as they are typed.
#include "dialogs/select_pages_dialog.h"

#include <wx/button.h>
#include <wx/control.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "controls/accessible.h"
#include "controls/layout.h"
#include "merge/page_choices.h"

namespace
{
const int PagesFieldId = 100;
} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(SelectPagesDialog, wxDialog)
    EVT_TEXT(PagesFieldId, SelectPagesDialog::OnText)
wxEND_EVENT_TABLE()
// clang-format on

SelectPagesDialog::SelectPagesDialog(wxWindow* parent, const wxString& fileName, int pageCount, const wxString& pages)
    : wxDialog(parent, wxID_ANY, _("Select Pages")), m_pageCount(pageCount)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // A long name is cut in the middle: its start and its extension tell the file.
    auto* name = new wxStaticText(this, wxID_ANY, fileName, wxDefaultPosition, wxSize(LineWidth(), -1),
                                  wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE);
    name->SetToolTip(fileName);
    top->Add(name, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const wxString labelText = _("&Pages:");
    auto* label = new wxStaticText(this, wxID_ANY, labelText);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_field = new wxTextCtrl(this, PagesFieldId, pages);
    SetMinSizeAtLeast(m_field, FieldSize);
    row->Add(m_field, 1, wxEXPAND);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    SetLabelFor(label, m_field);
    SetAccessibleName(m_field, wxControl::RemoveMnemonics(labelText));

    auto* hint = new wxStaticText(this, wxID_ANY,
                                  _("For example 1-3,7 or 5- or z-1 (z is the last page, r2 the "
                                    "second-to-last); empty for every page"));
    hint->Wrap(LineWidth());
    top->Add(hint, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_line = new wxStaticText(this, wxID_ANY, wxEmptyString);
    top->Add(m_line, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    // Room for the longest message, so the dialog does not jump as the text changes.
    m_line->SetMinSize(wxSize(LineWidth(), 3 * GetCharHeight()));

    AddSaveCancelRow(this, top, _("OK"));
    // Enter in the field chooses, while the text is valid.
    if (auto* ok = wxDynamicCast(FindWindow(wxID_OK), wxButton))
        ok->SetDefault();
    UpdateLine();
    SetSizerAndFit(top);
    CentreOnParent();
    m_field->SetFocus();
    m_field->SelectAll();
}

bool SelectPagesDialog::Validate()
{
    return DescribePageText(m_field->GetValue(), m_pageCount).valid;
}

wxString SelectPagesDialog::GetPages() const
{
    return StoredPageText(m_field->GetValue());
}

int SelectPagesDialog::LineWidth() const
{
    // Wide enough for a message of two lines in a longer language, whatever the font size.
    return std::max(FromDIP(2 * FieldSize.x), 50 * GetCharWidth());
}

void SelectPagesDialog::OnText(wxCommandEvent&)
{
    UpdateLine();
}

void SelectPagesDialog::UpdateLine()
{
    const PagesLine line = DescribePageText(m_field->GetValue(), m_pageCount);
    m_line->SetLabel(line.text);
    m_line->Wrap(LineWidth());
    // Read after the field's name and value, so a screen reader hears it with the text.
    SetAccessibleDescription(m_field, line.text);
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->Enable(line.valid);
}
