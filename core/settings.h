#pragma once

#include <wx/string.h>

/// Names of the settings file, its groups and keys.
namespace SettingsKeys
{
inline constexpr const char FileName[] = "PDFQuormer.ini";

inline constexpr const char MainFrameGroup[] = "/MainFrame";
inline constexpr const char X[] = "x";
inline constexpr const char Y[] = "y";
inline constexpr const char Width[] = "w";
inline constexpr const char Height[] = "h";
inline constexpr const char LangID[] = "LangID";

inline constexpr const char GhostscriptGroup[] = "/Ghostscript";
inline constexpr const char GSPath[] = "GSPath";
inline constexpr const char GSArgs[] = "GSArgs";

inline constexpr const char OptionsGroup[] = "/Options";
inline constexpr const char LeaveOpen[] = "LeaveOpen";
inline constexpr const char ResetSourceList[] = "ResetSourceList";
inline constexpr const char ResetSecurity[] = "ResetSecurity";
inline constexpr const char OpenFile[] = "OpenFile";
inline constexpr const char BookmarkEachFile[] = "BookmarkEachFile";

inline constexpr const char DestinationGroup[] = "/Destination";
inline constexpr const char Folder[] = "Folder";
inline constexpr const char File[] = "File";

/// Where the Add Files dialog opens: the folder the last added files came from.
inline constexpr const char SourceGroup[] = "/Source";
inline constexpr const char LastFolder[] = "LastFolder";
} // namespace SettingsKeys

/// Absolute path of the settings file in the current working directory,
/// composed afresh at every call.
wxString SettingsFilePath();

/// Parses a stored integer: optional sign and decimal digits, nothing else.
/// Returns false for empty or other text.
bool ParseStoredInteger(const wxString& text, long* value);

/// One access to the settings file, scoped to a group. Every read goes to the
/// file as it is now and every write reaches it before the call returns, so two
/// objects open at the same time never undo each other's writes. Library log
/// output is silenced while the object lives.
class Settings
{
public:
    explicit Settings(const wxString& group);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    void SetGroup(const wxString& group);

    /// Text value; an absent key or an empty value gives `defaultValue`.
    wxString ReadText(const wxString& key, const wxString& defaultValue = wxString()) const;
    /// Whole number; absent, empty or not a whole number gives `defaultValue`.
    long ReadInteger(const wxString& key, long defaultValue) const;
    /// On only when the stored number is exactly 1.
    bool ReadFlag(const wxString& key) const;
    bool HasKey(const wxString& key) const;

    void WriteText(const wxString& key, const wxString& value);
    void WriteInteger(const wxString& key, long value);
    void WriteFlag(const wxString& key, bool value);

private:
    wxString m_group;
    bool m_previousLogging;
};
