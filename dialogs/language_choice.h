// The language list.
#pragma once

class wxWindow;

/// Shows the language list; returns the stored number of the chosen language, or
/// NoStoredLanguage when the list was cancelled. Stores nothing.
long AskLanguage(wxWindow* parent);
