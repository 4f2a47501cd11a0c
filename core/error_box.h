#pragma once

#include <wx/string.h>

/// The program's error box: captioned "ZAD Uzodave", error icon, OK, no parent window.
void ShowErrorBox(const wxString& message);
/// The same box, centred; used where a follow-up of a finished run fails.
void ShowCentredErrorBox(const wxString& message);
/// A warning with the same caption, for a result that was kept despite problems.
void ShowWarningBox(const wxString& message);
