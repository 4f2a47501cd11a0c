#include "core/settings.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <memory>

namespace
{

// A fresh store per access: wxFileConfig keeps its own copy of the file, and a
// long-lived one would write stale keys back over another object's changes.
std::unique_ptr<wxFileConfig> OpenStore()
{
    auto store = std::make_unique<wxFileConfig>(
        "PDFQuormer", "PDFQuormer", SettingsFilePath(), wxString(),
        wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS);
    // "$HOME" in a template or path must come back exactly as written.
    store->SetExpandEnvVars(false);
    return store;
}

wxString KeyPath(const wxString& group, const wxString& key)
{
    return group + "/" + key;
}

} // namespace

wxString SettingsFilePath()
{
    wxFileName name(wxFileName::GetCwd() + wxFileName::GetPathSeparator());
    name.SetFullName(SettingsKeys::FileName);
    return name.GetFullPath();
}

bool ParseStoredInteger(const wxString& text, long* value)
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    if (trimmed.empty())
        return false;
    size_t start = (trimmed[0] == '-' || trimmed[0] == '+') ? 1 : 0;
    if (start == trimmed.length())
        return false;
    for (size_t i = start; i < trimmed.length(); ++i)
    {
        if (trimmed[i] < '0' || trimmed[i] > '9')
            return false;
    }
    return trimmed.ToLong(value);
}

Settings::Settings(const wxString& group)
    : m_group(group), m_previousLogging(wxLog::EnableLogging(false))
{
}

Settings::~Settings()
{
    wxLog::EnableLogging(m_previousLogging);
}

void Settings::SetGroup(const wxString& group)
{
    m_group = group;
}

wxString Settings::ReadText(const wxString& key, const wxString& defaultValue) const
{
    wxString value;
    if (!OpenStore()->Read(KeyPath(m_group, key), &value) || value.empty())
        return defaultValue;
    return value;
}

long Settings::ReadInteger(const wxString& key, long defaultValue) const
{
    long value = 0;
    if (!ParseStoredInteger(ReadText(key), &value))
        return defaultValue;
    return value;
}

bool Settings::ReadFlag(const wxString& key) const
{
    return ReadInteger(key, 0) == 1;
}

bool Settings::HasKey(const wxString& key) const
{
    return OpenStore()->HasEntry(KeyPath(m_group, key));
}

void Settings::WriteText(const wxString& key, const wxString& value)
{
    auto store = OpenStore();
    store->Write(KeyPath(m_group, key), value);
    // wxFileConfig writes a temporary file and renames it, so a crash cannot
    // leave the settings half-written.
    store->Flush();
}

void Settings::WriteInteger(const wxString& key, long value)
{
    WriteText(key, wxString::Format("%ld", value));
}

void Settings::WriteFlag(const wxString& key, bool value)
{
    WriteText(key, value ? "1" : "0");
}
