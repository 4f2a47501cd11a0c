// Password fields: room for what is typed, and showing it on request.
#pragma once

class wxTextCtrl;

/// Width that shows a password of ordinary length as the field's masking characters, in
/// the field's font, with the field's own margins.
int PasswordFieldWidth(const wxTextCtrl* field);

/// Shows the typed text of a password field, or masks it again.
void ShowPassword(wxTextCtrl* field, bool show);
