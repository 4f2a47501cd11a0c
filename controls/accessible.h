// What screen readers are told about controls: names and label relations.
#pragma once

#include <wx/string.h>

class wxWindow;

// wx's accessibility layer exists on Windows only; on GTK these reach the widgets'
// ATK objects, which is what screen readers see.

/// Gives a control the name a screen reader announces, without changing what it shows.
void SetAccessibleName(wxWindow* window, const wxString& name);

/// Declares `label` the label of `target` (and `target` labelled by it), so a screen
/// reader need not guess which control a text belongs to.
void SetLabelFor(wxWindow* label, wxWindow* target);

/// A label's text as a name: mnemonics and a closing colon removed.
wxString NameFromLabel(const wxString& label);

/// Asks screen readers to speak `text` now, as they do when a status changes; `window`
/// is where it comes from (the status bar).
void Announce(wxWindow* window, const wxString& text);
