#include "dialogs/language_choice.h"

#include <wx/choicdlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "core/languages.h"
#include "core/settings.h"

long ChooseLanguage(wxWindow* parent)
{
    wxLogNull noLog;
    wxArrayString choices;
    for (size_t i = 0; i < LanguageTableSize; ++i)
        choices.Add(LanguageTable[i].listText);

    // The list stays English, so a user who picked a language they cannot read can find the way back.
    const int index = wxGetSingleChoiceIndex("Select language:", "Language", choices, parent, wxDefaultCoord,
                                             wxDefaultCoord, true, 260, 300);
    if (index < 0)
        return NoStoredLanguage;

    const long chosen = LanguageTable[index].storedCode;
    Settings settings(SettingsKeys::MainFrameGroup);
    if (settings.ReadInteger(SettingsKeys::LangID, NoStoredLanguage) == chosen)
        return NoStoredLanguage;
    settings.WriteInteger(SettingsKeys::LangID, chosen);
    // Stored before the notice, so the choice is kept whatever happens while it shows.
    settings.Commit();

    if (parent)
        wxMessageBox(_("Please restart ZAD Uzodave for changes to take effect."), _("ZAD Uzodave"),
                     wxOK | wxICON_INFORMATION, parent);
    return chosen;
}
