// The interface languages: the list, their stored numbers, and where catalogs are found.
#include "core/languages.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>

#include "core/settings.h"

const LanguageEntry LanguageTable[] = {
    {"System default", 0, ""},
    {"Developer/Translator", DeveloperCode, "devel"},
    {"Danish", 53, "da_DK"},
    {"German", 87, "de_DE"},
    {"Italian", 108, "it_IT"},
    {"Spanish", 175, "es_ES"},
    {"English (Nerdy)", NerdyEnglishCode, "en_ne"},
};
const size_t LanguageTableSize = sizeof LanguageTable / sizeof LanguageTable[0];

namespace
{

/// Catalog folder prefix below the working directory.
constexpr const char LanguagesFolder[] = "languages";

/// The library's loader searches only the per-language folders below a prefix;
/// this one also takes <prefix>/<domain>.mo when those hold nothing.
class LanguagesFolderLoader : public wxFileTranslationsLoader
{
public:
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& lang) override
    {
        if (wxMsgCatalog* catalog = wxFileTranslationsLoader::LoadCatalog(domain, lang))
            return catalog;
        // The library first asks for the name with the system encoding appended; answering
        // that with the shared file would skip the plain name's own folders.
        if (lang.Contains("."))
            return nullptr;
        const wxFileName direct(LanguagesFolder, domain, "mo");
        if (!direct.FileExists())
            return nullptr;
        return wxMsgCatalog::CreateFromFile(direct.GetFullPath(), domain);
    }
};

struct CodeMapping
{
    long stored;
    int language;
};

const CodeMapping BuiltInMappings[] = {
    {0, wxLANGUAGE_DEFAULT},   {53, wxLANGUAGE_DANISH},   {87, wxLANGUAGE_GERMAN},
    {108, wxLANGUAGE_ITALIAN}, {175, wxLANGUAGE_SPANISH},
};

} // namespace

int NerdyEnglishLanguage()
{
    return wxLANGUAGE_USER_DEFINED + 1;
}

int DeveloperLanguage()
{
    return wxLANGUAGE_USER_DEFINED + 2;
}

int LanguageFromStoredCode(long storedCode)
{
    for (const auto& m : BuiltInMappings)
    {
        if (m.stored == storedCode)
            return m.language;
    }
    if (storedCode == NerdyEnglishCode)
        return NerdyEnglishLanguage();
    if (storedCode == DeveloperCode)
        return DeveloperLanguage();
    return wxLANGUAGE_UNKNOWN;
}

bool StoreLanguage(long storedCode)
{
    Settings settings(SettingsKeys::MainFrameGroup);
    if (settings.ReadInteger(SettingsKeys::LangID, NoStoredLanguage) == storedCode)
        return false;
    settings.WriteInteger(SettingsKeys::LangID, storedCode);
    settings.Commit();
    return true;
}

void RegisterCustomLanguages()
{
    // Relative on purpose: catalogs live below "languages" in the working directory.
    wxLocale::AddCatalogLookupPathPrefix(LanguagesFolder);
    // An installed program finds its catalogs in share/locale beside its bin folder.
    wxFileName installed(wxStandardPaths::Get().GetExecutablePath());
    installed.RemoveLastDir();
    installed.AppendDir("share");
    installed.AppendDir("locale");
    wxLocale::AddCatalogLookupPathPrefix(installed.GetPath());
    wxLocale::AddCatalogLookupPathPrefix(PDFQ_INSTALL_LOCALEDIR);

    // Both run with the US English system locale and differ only in their catalog.
    wxLanguageInfo info;
    info.Language = NerdyEnglishLanguage();
    info.CanonicalName = "en_ne";
    info.Description = "Nerdy-English";
    info.LayoutDirection = wxLayout_LeftToRight;
    wxLocale::AddLanguage(info);

    info.Language = DeveloperLanguage();
    info.CanonicalName = "devel";
    info.Description = "Developer/Translator";
    wxLocale::AddLanguage(info);
}

void UseLanguagesFolderCatalogs()
{
    if (wxTranslations* translations = wxTranslations::Get())
        translations->SetLoader(new LanguagesFolderLoader);
}
