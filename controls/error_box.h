// The program's message boxes: errors and warnings with their details behind an expander, and questions.
#pragma once

#include <wx/string.h>

/// The program's error box: captioned "ZAD Uzodave", error icon, OK, no parent window.
void ShowErrorBox(const wxString& message);
/// The same box, centred; used where a follow-up of a finished run fails. `details`, when
/// there are any, show behind an expander.
void ShowCentredErrorBox(const wxString& message, const wxString& details = wxString());
/// A warning with the same caption, for a result that was kept despite problems.
void ShowWarningBox(const wxString& message);

/// The error box with `details` (Ghostscript's messages) behind an expander, so the box
/// stays small whatever they hold; without details, the plain box.
void ShowErrorBox(const wxString& message, const wxString& details);
void ShowWarningBox(const wxString& message, const wxString& details);

class wxMessageDialog;

/// Closes a question while it is shown, as if the user had answered No; a question not
/// shown (yet) is left alone.
void AnswerNo(wxMessageDialog& question);

/// From now on every message box reaches a screen reader as an alert named by its
/// caption, with the keyboard focus on its default button, and every dialog as a dialog.
void ExposeBoxesToScreenReaders();
