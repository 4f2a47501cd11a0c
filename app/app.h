// The application object.
#pragma once

#include <wx/app.h>
#include <wx/intl.h>

#include <string>
#include <vector>

/// The application object: owns the interface language for the whole run and
/// creates the main window.
class PDFQuormerApp : public wxApp
{
public:
    PDFQuormerApp();
    ~PDFQuormerApp() override;

    bool OnInit() override;

    /// The command line as the bytes the system gave (argument 0 is the program). The
    /// library is given only the program's name: it would convert the rest through the
    /// locale and drop, with a box, every name that is not valid there.
    void SetArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }

    /// Sets up the locale for a stored "LangID" number; the catalog comes with AddProgramCatalog.
    void ApplyStoredLanguage(long storedCode);
    /// Loads the program's catalog into whatever locale is set up.
    void AddProgramCatalog();

private:
    /// Shows the language list at the first start, stores the choice and applies it at once.
    void ChooseFirstLanguage();

    wxLocale m_locale;
    bool m_localeInitialised = false;
    std::vector<std::string> m_arguments;
};

wxDECLARE_APP(PDFQuormerApp);
