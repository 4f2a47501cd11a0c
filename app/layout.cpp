#include "app/layout.h"

#include <wx/button.h>

wxButton* MakeButton(wxWindow* parent, wxWindowID id, const wxString& label)
{
    auto* button = new wxButton(parent, id, label);
    // GTK's button padding makes some labels wider than the classic 76 pixels.
    const wxSize best = button->GetBestSize();
    button->SetMinSize(wxSize(std::max(ButtonMinSize.x, best.x), std::max(ButtonMinSize.y, best.y)));
    return button;
}
