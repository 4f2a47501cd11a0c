// The settings file in the working directory: its keys, and one batch of access to it.
#pragma once

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ini_snapshot.h"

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
/// "ghostscript" or "copy" (MergeMethodText).
inline constexpr const char MergeMethod[] = "MergeMethod";
/// 0: no question before a Ghostscript rewrite that would lose parts of the inputs.
inline constexpr const char WarnLossyRewrite[] = "WarnLossyRewrite";
/// 1: a blank page follows each file whose chosen pages are odd in number.
inline constexpr const char PadOddFiles[] = "PadOddFiles";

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

/// One batch of access to the settings file, scoped to a group. The file is read once,
/// at the first access, and again only when the working directory has changed. Writes
/// are collected and reach the file together, in one locked read-modify-write that
/// changes only the keys written here, at `Commit` or at the latest when the object is
/// destroyed; the object's own reads see them at once. Library log output is silenced
/// while the object lives.
class Settings
{
public:
    explicit Settings(const wxString& group);
    /// Commits what is still pending; a failure goes unreported here.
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

    /// Writes the pending values to the file. False when they could not be written
    /// (a read-only file, a folder that takes no file, a full disk); they are dropped
    /// either way. True when nothing was pending.
    bool Commit();

private:
    struct PendingWrite
    {
        std::string section, key, value;
    };

    /// The file's entries, read when first needed or when the working directory changed.
    const IniSnapshot& Snapshot() const;
    /// The value this object read or wrote last; false when the key has none.
    bool Find(const std::string& key, std::string* value) const;
    /// Follows the working directory: what is pending goes to the file it was meant for.
    void FollowWorkingDirectory() const;
    bool CommitPending() const;
    std::string Section() const;

    wxString m_group;
    bool m_previousLogging;
    mutable std::string m_path;
    mutable std::unique_ptr<IniSnapshot> m_snapshot;
    mutable std::vector<PendingWrite> m_pending;
};
