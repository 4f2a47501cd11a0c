#include "controls/error_box.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/richmsgdlg.h>

void ShowErrorBox(const wxString& message)
{
    wxMessageBox(message, _("ZAD Uzodave"), wxOK | wxICON_ERROR);
}

void ShowCentredErrorBox(const wxString& message)
{
    wxMessageBox(message, _("ZAD Uzodave"), wxOK | wxCENTRE | wxICON_ERROR);
}

void ShowWarningBox(const wxString& message)
{
    wxMessageBox(message, _("ZAD Uzodave"), wxOK | wxICON_WARNING);
}

namespace
{
void ShowDetailedBox(const wxString& message, const wxString& details, long icon)
{
    if (details.empty())
    {
        wxMessageBox(message, _("ZAD Uzodave"), wxOK | icon);
        return;
    }
    wxRichMessageDialog box(nullptr, message, _("ZAD Uzodave"), wxOK | icon);
    box.ShowDetailedText(details);
    box.ShowModal();
}
} // namespace

void ShowErrorBox(const wxString& message, const wxString& details)
{
    ShowDetailedBox(message, details, wxICON_ERROR);
}

void ShowWarningBox(const wxString& message, const wxString& details)
{
    ShowDetailedBox(message, details, wxICON_WARNING);
}
