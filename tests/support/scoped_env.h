#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// Sets or unsets environment variables for one test and restores the former values
/// when it goes out of scope.
class ScopedEnv
{
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            Apply(it->first, it->second);
    }

    void Set(const std::string& name, const std::optional<std::string>& value)
    {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        Apply(name, value);
    }
    void Unset(const std::string& name) { Set(name, std::nullopt); }

private:
    static void Apply(const std::string& name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

/// Gives a test a desktop of its own below `root`: the user's and the system's
/// configuration folders "config" and "sysconfig", the user's data folder "data", the
/// system's data folders `dataDirs`, each with its applications folder; no current desktop.
inline void UseOwnXdgFolders(ScopedEnv& env, const std::string& root, const std::vector<std::string>& dataDirs)
{
    std::string joined;
    for (const std::string& dir : dataDirs)
        joined += (joined.empty() ? "" : ":") + root + "/" + dir;
    for (const std::string& dir : dataDirs)
        std::filesystem::create_directories(root + "/" + dir + "/applications");
    for (const char* dir : {"config", "sysconfig", "data/applications"})
        std::filesystem::create_directories(root + "/" + dir);
    env.Set("XDG_CONFIG_HOME", root + "/config");
    env.Set("XDG_CONFIG_DIRS", root + "/sysconfig");
    env.Set("XDG_DATA_HOME", root + "/data");
    env.Set("XDG_DATA_DIRS", joined);
    env.Unset("XDG_CURRENT_DESKTOP");
}
