// The question before a Ghostscript rewrite that would lose parts of the inputs.
#include "dialogs/rewrite_warning_dialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/accessible.h"
#include "controls/layout.h"

namespace
{
// The size the report was designed with; a larger font makes it wider.
const wxSize ReportSize(520, 120);
/// Characters a line of the report holds at least.
constexpr int ReportLineChars = 70;
} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(RewriteWarningDialog, wxDialog)
    EVT_BUTTON(RewriteWarningDialog::ID_COPY_PAGES, RewriteWarningDialog::OnAnswer)
    EVT_BUTTON(RewriteWarningDialog::ID_REWRITE_ANYWAY, RewriteWarningDialog::OnAnswer)
wxEND_EVENT_TABLE()
// clang-format on

RewriteWarningDialog::RewriteWarningDialog(wxWindow* parent, const wxString& report, bool canCopy)
    : wxDialog(parent, wxID_ANY, _("ZAD Uzodave"))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmapBundle(wxART_WARNING, wxART_MESSAGE_BOX)), 0,
              wxALL, 10);
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* intro = new wxStaticText(this, wxID_ANY,
                                   _("Ghostscript writes every page anew, and these files would lose part of what "
                                     "they hold:"));
    const int width = std::max(ReportSize.x, ReportLineChars * intro->GetCharWidth());
    intro->Wrap(width);
    column->Add(intro, 0, wxBOTTOM, 5);
    // A read-only text field: a long list scrolls, and a screen reader reads it line by
    // line; a long line wraps at the field's width instead of running off to the side.
    m_report = new wxTextCtrl(this, wxID_ANY, report, wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    m_report->SetMinSize(wxSize(width, std::max(ReportSize.y, 6 * m_report->GetCharHeight())));
    SetLabelFor(intro, m_report);
    column->Add(m_report, 1, wxEXPAND | wxBOTTOM, 5);

    auto* question =
        new wxStaticText(this, wxID_ANY,
                         canCopy ? _("Copying the pages unchanged keeps all of it.") : _("Rewrite the files anyway?"));
    question->Wrap(width);
    column->Add(question, 0, wxBOTTOM, 5);
    m_doNotAsk = new wxCheckBox(this, wxID_ANY, _("Do not ask again"));
    column->Add(m_doNotAsk, 0, wxTOP, 5);
    body->Add(column, 1, wxEXPAND | wxTOP | wxRIGHT, 10);
    top->Add(body, 1, wxEXPAND);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxButton* first = nullptr;
    if (canCopy)
    {
        first = MakeButton(this, ID_COPY_PAGES, _("Copy Pages Unchanged"));
        row->Add(first, 0, wxRIGHT, 5);
    }
    wxButton* rewrite = MakeButton(this, ID_REWRITE_ANYWAY, _("Rewrite Anyway"));
    row->Add(rewrite, 0, 0, 0);
    row->Add(0, 0, 1, wxEXPAND);
    // Not the stock Cancel id: GTK would label it in the system's language, not the program's.
    const wxWindowID cancelId = wxWindow::NewControlId();
    row->Add(MakeButton(this, cancelId, _("&Cancel")), 0, 0, 0);
    SetEscapeId(cancelId);
    top->Add(row, 0, wxEXPAND | wxALL, 10);

    SetAffirmativeId(canCopy ? int(ID_COPY_PAGES) : int(ID_REWRITE_ANYWAY));
    (first ? first : rewrite)->SetDefault();
    (first ? first : rewrite)->SetFocus();

    SetSizerAndFit(top);
    CentreOnParent();
}

void RewriteWarningDialog::OnAnswer(wxCommandEvent& event)
{
    EndModal(event.GetId());
}

LossyRewriteAnswer RewriteWarningDialog::AnswerFor(int id)
{
    switch (id)
    {
    case ID_COPY_PAGES:
        return LossyRewriteAnswer::CopyPages;
    case ID_REWRITE_ANYWAY:
        return LossyRewriteAnswer::RewriteAnyway;
    default:
        return LossyRewriteAnswer::Cancel;
    }
}

bool RewriteWarningDialog::DoNotAskAgain() const
{
    return m_doNotAsk->IsChecked();
}
