// Layout helpers of the program's windows: buttons of the house size, the Save and Cancel row.
#include "controls/layout.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include <gtk/gtk.h>

#include <algorithm>

void SetMinSizeAtLeast(wxWindow* window, const wxSize& designed)
{
    // Where the content needs more width than the design, the minimum is left to the
    // content, so that it follows a label changed later.
    const wxSize best = window->GetBestSize();
    // Until its window is realized wxWidgets measures a text field from its font alone,
    // lower than GTK draws it with its padding; GTK's own measure holds from the start.
    int natural = 0;
    gtk_widget_get_preferred_height(window->GetHandle(), nullptr, &natural);
    window->SetMinSize(
        wxSize(designed.x > best.x ? designed.x : wxDefaultCoord, std::max({designed.y, best.y, natural})));
}

wxButton* MakeButton(wxWindow* parent, wxWindowID id, const wxString& label)
{
    auto* button = new wxButton(parent, id, label);
    // GTK's button padding makes some labels wider than the classic 76 pixels.
    SetMinSizeAtLeast(button, ButtonMinSize);
    return button;
}

void AddSaveCancelRow(wxDialog* dialog, wxSizer* top, const wxString& okLabel)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(MakeButton(dialog, wxID_OK, okLabel.empty() ? _("&Save") : okLabel), 0, 0, 0);
    row->Add(0, 0, 1, wxEXPAND);
    // With the stock Cancel id GTK draws its own label in the system's language,
    // not in the one chosen for the program; Escape and the close box still cancel.
    const wxWindowID cancelId = wxWindow::NewControlId();
    row->Add(MakeButton(dialog, cancelId, _("&Cancel")), 0, 0, 0);
    dialog->SetEscapeId(cancelId);
    top->Add(row, 1, wxEXPAND | wxALL, 5);
}
