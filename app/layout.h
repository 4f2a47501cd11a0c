#pragma once

#include <wx/string.h>
#include <wx/window.h>

class wxButton;

/// Smallest size of the program's buttons.
inline const wxSize ButtonMinSize(76, 23);

/// A button at least ButtonMinSize, grown where the theme or a translation needs more room.
wxButton* MakeButton(wxWindow* parent, wxWindowID id, const wxString& label);
