// The application object.
#pragma once

#include <wx/app.h>
#include <wx/intl.h>

/// The application object: owns the interface language for the whole run and
/// creates the main window.
class PDFQuormerApp : public wxApp
{
public:
    PDFQuormerApp();
    ~PDFQuormerApp() override;

    bool OnInit() override;

    /// Sets up the locale for a stored "LangID" number; the catalog comes with AddProgramCatalog.
    void ApplyStoredLanguage(long storedCode);
    /// Loads the program's catalog into whatever locale is set up.
    void AddProgramCatalog();

private:
    /// Shows the language list at the first start, stores the choice and applies it at once.
    void ChooseFirstLanguage();

    wxLocale m_locale;
    bool m_localeInitialised = false;
};

wxDECLARE_APP(PDFQuormerApp);
