// What screen readers are told about controls: names and label relations.
#pragma once

#include <wx/string.h>

class wxWindow;

// wx's accessibility layer exists on Windows only; on GTK these reach the widgets'
// ATK objects, which is what screen readers see.

/// Gives a control the name a screen reader announces, without changing what it shows.
void SetAccessibleName(wxWindow* window, const wxString& name);

/// Gives a control the description a screen reader reads after its name and value.
void SetAccessibleDescription(wxWindow* window, const wxString& description);
/// Declares `label` the label of `target` (and `target` labelled by it), so a screen
/// reader need not guess which control a text belongs to. A target without a name of its
/// own (a text field) is named by the label.
void SetLabelFor(wxWindow* label, wxWindow* target);

/// A label's text as a name: mnemonics and a closing colon or ellipsis removed.
wxString NameFromLabel(const wxString& label);

/// A name that begins with what the control shows, so that voice control finds it by
/// that text, followed by what tells it from another control showing the same text.
wxString NameWithContext(const wxString& label, const wxString& context);

/// Asks screen readers to speak `text` now, as they do when a status changes; `window`
/// is where it comes from (the status bar).
void Announce(wxWindow* window, const wxString& text);
