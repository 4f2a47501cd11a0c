// Layout helpers of the program's windows: buttons of the house size, the Save and Cancel row.
#pragma once

#include <wx/string.h>
#include <wx/window.h>

class wxButton;
class wxDialog;
class wxSizer;

/// Smallest size of the program's buttons.
inline const wxSize ButtonMinSize(76, 23);
/// Smallest size of the program's single-line text fields.
inline const wxSize FieldSize(220, 22);

/// Gives a control the larger of `designed` and what its content needs as its smallest
/// size, so that a larger font or a longer translation grows it instead of cutting it.
void SetMinSizeAtLeast(wxWindow* window, const wxSize& designed);

/// A button at least ButtonMinSize, grown where the theme or a translation needs more room.
wxButton* MakeButton(wxWindow* parent, wxWindowID id, const wxString& label);

/// The row closing the program's dialogs: Save (the OK action, or `okLabel` when given)
/// at the left edge, Cancel at the right, added to the dialog's top-level sizer.
void AddSaveCancelRow(wxDialog* dialog, wxSizer* top, const wxString& okLabel = wxString());
