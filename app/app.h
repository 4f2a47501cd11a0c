#pragma once

#include <wx/app.h>
#include <wx/intl.h>

class wxWindow;

/// The application object: owns the interface language for the whole run and
/// creates the main window.
class PDFQuormerApp : public wxApp
{
public:
    PDFQuormerApp();
    ~PDFQuormerApp() override;

    bool OnInit() override;

    /// Shows the language list and stores the choice. Without a parent (first
    /// start) the choice takes effect at once; with one, at the next start.
    void SelectLanguage(wxWindow* parent);

    /// Sets up the locale for a stored "LangID" number and loads the program's catalog.
    void ApplyStoredLanguage(long storedCode);
    /// Loads the program's catalog into whatever locale is set up.
    void AddProgramCatalog();

private:
    wxLocale m_locale;
    bool m_localeInitialised = false;
};

wxDECLARE_APP(PDFQuormerApp);
