// The preferences as the settings file in the working directory holds them, for the window and the command line alike.
#include "merge/stored_preferences.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include "core/settings.h"
#include "document/argument_template.h"

namespace
{
/// The path of Ghostscript on the search path, or empty when there is none.
wxString FindGhostscriptOnPath()
{
    wxPathList searchPath;
    searchPath.AddEnvList("PATH");
    return searchPath.FindAbsoluteValidPath("gs");
}
} // namespace

Preferences ReadStoredPreferences()
{
    wxLogNull noLog;
    Preferences preferences;
    Settings settings(SettingsKeys::GhostscriptGroup);
    // A new user can merge at once when Ghostscript is installed; a stored path, even empty, wins.
    preferences.ghostscriptPath = settings.HasKey(SettingsKeys::GSPath) ? settings.ReadText(SettingsKeys::GSPath)
                                                                        : FindGhostscriptOnPath();
    preferences.ghostscriptArgs =
        CurrentGhostscriptArgs(settings.ReadText(SettingsKeys::GSArgs, DefaultGhostscriptArgs));

    settings.SetGroup(SettingsKeys::OptionsGroup);
    preferences.leaveOpen = settings.ReadFlag(SettingsKeys::LeaveOpen);
    preferences.resetSourceList = settings.ReadFlag(SettingsKeys::ResetSourceList);
    preferences.resetSecurity = settings.ReadFlag(SettingsKeys::ResetSecurity);
    preferences.openFile = settings.ReadFlag(SettingsKeys::OpenFile);
    preferences.bookmarkEachFile = settings.ReadFlag(SettingsKeys::BookmarkEachFile);
    preferences.mergeMethod = MergeMethodFromText(settings.ReadText(SettingsKeys::MergeMethod));
    preferences.warnLossyRewrite = settings.ReadInteger(SettingsKeys::WarnLossyRewrite, 1) != 0;
    preferences.padOddFiles = settings.ReadFlag(SettingsKeys::PadOddFiles);
    return preferences;
}
