// The About dialog: icon, version, copyright and the product's web page as a link.
#include "dialogs/about_dialog.h"

#include <wx/button.h>
#include <wx/gdicmn.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

#include "controls/accessible.h"
#include "controls/app_icon.h"
#include "controls/link_label.h"
#include "core/product_info.h"

wxBEGIN_EVENT_TABLE(AboutDialog, wxDialog)
    EVT_BUTTON(wxID_OK, AboutDialog::OnOK)
wxEND_EVENT_TABLE()

AboutDialog::AboutDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                         long style)
    : wxDialog(parent, id, title, pos, size, style, wxASCII_STR(wxDialogNameStr))
{
    auto* topSizer = new wxBoxSizer(wxHORIZONTAL);
    auto* iconColumn = new wxBoxSizer(wxVERTICAL);
    auto* textColumn = new wxBoxSizer(wxVERTICAL);

    auto* icon = new wxStaticBitmap(this, wxID_ANY, AppIconBitmapBundle(wxSize(32, 32)), wxPoint(10, 10),
                                    wxSize(32, 32), 0, wxASCII_STR(wxStaticBitmapNameStr));

    auto* version = new wxStaticText(this, wxID_ANY, wxString::Format(_("ZAD Uzodave Version %s"), ProductVersion),
                                     wxDefaultPosition, wxSize(240, 24), 0, wxASCII_STR(wxStaticTextNameStr));
    wxFont versionFont = version->GetFont();
    versionFont.SetWeight(wxFONTWEIGHT_BOLD);
    versionFont.SetPointSize(versionFont.GetPointSize() + 2);
    version->SetFont(versionFont);
    // The fixed size is a minimum: a larger desktop font or a longer translation must not
    // wrap or be clipped, and must keep clear of the OK button. Measured with the new
    // font, which GTK applies to the control's own size only later.
    const wxSize textSize = version->GetTextExtent(version->GetLabel());
    version->SetMinSize(wxSize(std::max(240, textSize.x + 10), std::max(24, textSize.y)));

    // The version line names the dialog; it is not the OK button's label.
    SetLabelFor(version, this);

    auto* ok = new wxButton(this, wxID_OK, _("OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            wxASCII_STR(wxButtonNameStr));
    ok->SetFocus();

    auto* copyright = new wxStaticText(this, wxID_ANY, wxGetTranslation(ProductCopyright), wxDefaultPosition,
                                       wxDefaultSize, 0, wxASCII_STR(wxStaticTextNameStr));

    auto* link = new LinkLabel(this, wxID_ANY, ProductWebAddress, wxDefaultPosition, wxDefaultSize, 0,
                               "statictextlink2", ProductWebAddress);
    link->SetBoldText(true);
    link->SetBackgroundColour(GetBackgroundColour());
    link->SetStateColours(wxTheColourDatabase->Find("BLUE"), wxTheColourDatabase->Find("BLUE"),
                          wxTheColourDatabase->Find("RED"));
    link->SetHoverEffect(true);
    link->ApplyLinkStyle(true);

    auto* versionRow = new wxBoxSizer(wxHORIZONTAL);
    auto* copyrightRow = new wxBoxSizer(wxHORIZONTAL);
    auto* linkRow = new wxBoxSizer(wxHORIZONTAL);

    topSizer->Add(iconColumn, 0, wxEXPAND | wxALL, 5);
    topSizer->Add(textColumn, 0, wxEXPAND | wxALL, 5);
    iconColumn->Add(icon, 0, 0, 0);
    textColumn->Add(versionRow, 0, 0, 0);
    textColumn->Add(copyrightRow, 0, 0, 0);
    textColumn->Add(linkRow, 0, 0, 0);
    textColumn->Add(0, 5, 0, 0, 0);
    versionRow->Add(version, 0, wxEXPAND | wxTOP, 5);
    versionRow->Add(ok, 0, wxEXPAND | wxTOP, 5);
    copyrightRow->Add(copyright, 0, wxEXPAND | wxBOTTOM, 5);
    linkRow->Add(link, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);

    SetSizer(topSizer);
    Fit();
    Centre(wxBOTH);
}

void AboutDialog::OnOK(wxCommandEvent& event)
{
    event.Skip();
}
