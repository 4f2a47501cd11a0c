#pragma once

class wxWindow;

/// Shows the language list and stores the choice in the settings file when it differs
/// from the stored one. With a parent (the running program) it tells the user that the
/// change takes effect at the next start. Returns the stored number of the new choice,
/// or NoStoredLanguage when nothing changed.
long ChooseLanguage(wxWindow* parent);
