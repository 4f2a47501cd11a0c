// The About dialog.
#pragma once

#include <wx/dialog.h>

/// Shows the icon, the program's name and version, the copyright line and the
/// product's web page as a link.
class AboutDialog : public wxDialog
{
public:
    AboutDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                long style = wxDEFAULT_DIALOG_STYLE);

private:
    void OnOK(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};
