// The settings file in the working directory: reads and batched writes of its keys.
#include "core/settings.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include "core/ini_file_update.h"
#include "core/posix_io.h"

namespace
{

// Bytes that are not UTF-8 map to private-use characters and back to the same bytes,
// so a value the program did not change is written back exactly as it was read.
const wxMBConv& StoredTextConversion()
{
    static const wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}

wxString FromStored(const std::string& bytes)
{
    // The length goes along explicitly, so a zero byte inside the value does not end the text
    // early.
    return wxString(bytes.data(), StoredTextConversion(), bytes.size());
}

std::string ToStored(const wxString& text)
{
    const wxCharBuffer bytes = text.mb_str(StoredTextConversion());
    return std::string(bytes.data(), bytes.length());
}

std::string CurrentPath()
{
    return FileNameBytes(SettingsFilePath());
}

} // namespace

wxString SettingsFilePath()
{
    // The trailing separator makes wxFileName take the whole working directory as folders. Without
    // it, "/home/a" would be read as file "a" in "/home", and SetFullName would replace "a".
    wxFileName name(wxFileName::GetCwd() + wxFileName::GetPathSeparator());
    name.SetFullName(SettingsKeys::FileName);
    return name.GetFullPath();
}

bool ParseStoredInteger(const wxString& text, long* value)
{
    wxString trimmed = text;
    // Blanks around the number are tolerated, so " 12 " gives 12.
    trimmed.Trim(true).Trim(false);
    if (trimmed.empty())
        return false;
    size_t start = (trimmed[0] == '-' || trimmed[0] == '+') ? 1 : 0;
    // A sign alone is no number.
    if (start == trimmed.length())
        return false;
    for (size_t i = start; i < trimmed.length(); ++i)
    {
        if (trimmed[i] < '0' || trimmed[i] > '9')
            return false;
    }
    // Only digits are left after the sign, but ToLong still fails on a number too large for a
    // long. It reads base 10, so "010" is 10.
    return trimmed.ToLong(value);
}

// EnableLogging returns the state it replaces, which the destructor puts back.
Settings::Settings(const wxString& group) : m_group(group), m_previousLogging(wxLog::EnableLogging(false))
{
}

Settings::~Settings()
{
    // Must come before logging is restored, so that this last write is silenced too.
    CommitPending();
    wxLog::EnableLogging(m_previousLogging);
}

void Settings::SetGroup(const wxString& group)
{
    // Values already pending keep the section they were written under.
    m_group = group;
}

std::string Settings::Section() const
{
    // "/Group" is stored as the section [Group].
    return ToStored(m_group.StartsWith("/") ? m_group.Mid(1) : m_group);
}

void Settings::FollowWorkingDirectory() const
{
    const std::string path = CurrentPath();
    if (path == m_path)
        return;
    // CommitPending writes to m_path, so it has to run before the new path replaces the old one.
    CommitPending();
    m_path = path;
    m_snapshot.reset();
}

const IniSnapshot& Settings::Snapshot() const
{
    FollowWorkingDirectory();
    if (!m_snapshot)
        m_snapshot = std::make_unique<IniSnapshot>(m_path);
    // The reference lasts only until the next commit or change of directory, which discards the
    // snapshot.
    return *m_snapshot;
}

bool Settings::Find(const std::string& key, std::string* value) const
{
    // Taken before the search because it may commit and empty m_pending after a directory change;
    // old values would otherwise answer for the new file.
    const IniSnapshot& snapshot = Snapshot();
    const std::string section = Section();
    // Newest first: after writing "1" and then "0" to a key, the read gives "0".
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it)
    {
        if (it->section == section && it->key == key)
        {
            *value = it->value;
            return true;
        }
    }
    return snapshot.Find(section, key, value);
}

wxString Settings::ReadText(const wxString& key, const wxString& defaultValue) const
{
    std::string value;
    if (!Find(ToStored(key), &value) || value.empty())
        return defaultValue;
    return FromStored(value);
}

long Settings::ReadInteger(const wxString& key, long defaultValue) const
{
    long value = 0;
    // An absent key reads as empty text, which fails to parse and so ends in the default too.
    if (!ParseStoredInteger(ReadText(key), &value))
        return defaultValue;
    return value;
}

bool Settings::ReadFlag(const wxString& key) const
{
    // "+1" and "01" also count as on; "2" does not.
    return ReadInteger(key, 0) == 1;
}

bool Settings::HasKey(const wxString& key) const
{
    std::string value;
    return Find(ToStored(key), &value);
}

void Settings::WriteText(const wxString& key, const wxString& value)
{
    // Before queueing, so that m_path names the file this value is meant for.
    FollowWorkingDirectory();
    m_pending.push_back(PendingWrite{Section(), ToStored(key), ToStored(value)});
}

void Settings::WriteInteger(const wxString& key, long value)
{
    WriteText(key, wxString::Format("%ld", value));
}

void Settings::WriteFlag(const wxString& key, bool value)
{
    WriteText(key, value ? "1" : "0");
}

bool Settings::Commit()
{
    // Pending values belong to the file of the directory they were written in.
    const bool committed = CommitPending();
    FollowWorkingDirectory();
    return committed;
}

bool Settings::CommitPending() const
{
    if (m_pending.empty())
        return true;
    std::vector<PendingWrite> pending;
    // Emptied before the update, so a failed write is not tried again by the destructor.
    pending.swap(m_pending);
    const bool ok = UpdateIniFile(m_path, [&pending](IniDocument& document) {
        for (const auto& write : pending)
            document.Set(write.section, write.key, write.value);
    });
    // The next read sees the file as it now is, other writers' keys included.
    m_snapshot.reset();
    return ok;
}
