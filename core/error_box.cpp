/*
 * Shows a message in a modal wxMessageBox with a translated caption; the three functions differ
 * only in icon and centring.
 */
#include "core/error_box.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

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
