// The interface languages: the list, their stored numbers, and where catalogs are found.
#pragma once

#include <wx/string.h>

#include <cstddef>

/// "LangID" value meaning no language has been chosen yet.
inline constexpr long NoStoredLanguage = -1;

/// One entry of the language list: its text (never translated), the number
/// stored in the settings file, and the catalog name it loads.
struct LanguageEntry
{
    const char* listText;
    long storedCode;
    const char* canonicalName;
};

/// The language list in display order.
extern const LanguageEntry LanguageTable[];
extern const size_t LanguageTableSize;

/// Stored numbers of the program's own two languages.
inline constexpr long NerdyEnglishCode = 230;
inline constexpr long DeveloperCode = 231;

/// The settings file keeps the language numbers of an older library release; this
/// translates one of those numbers to this library's identifier.
/// An unknown stored number maps to wxLANGUAGE_UNKNOWN.
int LanguageFromStoredCode(long storedCode);

/// Identifiers this run gave to the two program-defined languages
/// (valid after RegisterCustomLanguages).
int NerdyEnglishLanguage();
int DeveloperLanguage();

/// Stores a chosen language as "LangID" at once; false, storing nothing, when it is
/// the stored one already.
bool StoreLanguage(long storedCode);

/// Adds the catalog folders and the program's two own languages to the library.
void RegisterCustomLanguages();

/// Also finds a catalog lying directly in the "languages" folder, the last place
/// searched for a language name before its part in front of the underscore.
void UseLanguagesFolderCatalogs();
