#include "app/app.h"

#include <wx/log.h>

#include "core/catalog.h"
#include "core/languages.h"
#include "core/settings.h"
#include "dialogs/language_choice.h"
#include "frame/main_frame.h"

wxIMPLEMENT_APP_NO_MAIN(PDFQuormerApp);

namespace
{
constexpr int DefaultFramePosition = 50;
}

PDFQuormerApp::PDFQuormerApp() = default;

PDFQuormerApp::~PDFQuormerApp() = default;

bool PDFQuormerApp::OnInit()
{
    // The base class is not called: arguments on the command line are ignored.
    RegisterCustomLanguages();

    wxLogNull noLog;
    Settings settings(SettingsKeys::MainFrameGroup);
    const long x = settings.ReadInteger(SettingsKeys::X, DefaultFramePosition);
    const long y = settings.ReadInteger(SettingsKeys::Y, DefaultFramePosition);
    const long w = settings.ReadInteger(SettingsKeys::Width, -1);
    const long h = settings.ReadInteger(SettingsKeys::Height, -1);
    const long langId = settings.ReadInteger(SettingsKeys::LangID, NoStoredLanguage);

    if (langId == NoStoredLanguage)
        SelectLanguage(nullptr);
    else
        ApplyStoredLanguage(langId);
    AddProgramCatalog();

    auto* frame = new PDFQuormerFrame(_("ZAD Uzodave"), wxPoint(x, y), wxSize(w, h));
    frame->Show(true);
    SetTopWindow(frame);
    return true;
}

void PDFQuormerApp::ApplyStoredLanguage(long storedCode)
{
    if (m_localeInitialised)
        return;
    const int language = LanguageFromStoredCode(storedCode);
    if (language == wxLANGUAGE_UNKNOWN)
        return;
    m_localeInitialised = true;
    // Without the system locale for this language (often the case) Init fails,
    // but the catalog language is still set, which is all the interface needs.
    wxLogNull noLog;
    m_locale.Init(language, wxLOCALE_DONT_LOAD_DEFAULT);
}

void PDFQuormerApp::AddProgramCatalog()
{
    wxLogNull noLog;
    if (!m_localeInitialised)
        return;
    UseLanguagesFolderCatalogs();
    m_locale.AddCatalog(CatalogName);
}

void PDFQuormerApp::SelectLanguage(wxWindow* parent)
{
    const long chosen = ChooseLanguage(parent);
    if (!parent && chosen != NoStoredLanguage)
        ApplyStoredLanguage(chosen);
}
