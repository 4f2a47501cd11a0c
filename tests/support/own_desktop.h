// A desktop of the test's own for the tests that start applications through GIO.
#pragma once

#include <string>
#include <vector>

/// GIO and the toolkit read the XDG folders once per process, before a test could point
/// them elsewhere; so a test that needs its own desktop runs again in a child process
/// started with them. The desktop has no applications at all until the test installs
/// some: the user's configuration "config", the user's data "data" (with "applications"),
/// one system data folder "sys" that holds only the system's MIME database, icons and
/// themes, a folder "bin" first on the search path, and "home". BROWSER and
/// XDG_CURRENT_DESKTOP are empty.
///
///     TEST(Suite, Name)
///     {
///         if (!OwnDesktop::Enter())
///             return;
///         OwnDesktop desktop;
///         ...
///     }
class OwnDesktop
{
public:
    /// In the test program: makes the desktop, runs the current test in a child process
    /// on it, adds the child's failures to the test, and returns false. In the child: true.
    static bool Enter();

    /// The desktop the current (child) process runs on.
    OwnDesktop();

    const std::string& Root() const { return m_root; }
    std::string operator/(const std::string& name) const { return m_root + "/" + name; }

    /// Puts a program `name` in "bin" that writes the arguments it was started with to a
    /// file the test reads with ArgumentsOf; returns its path.
    std::string StandIn(const std::string& name) const;
    /// Installs the user's application `id` ("viewer.desktop") that starts `exec` and
    /// handles `mimeTypes` ("application/pdf;x-scheme-handler/https;"), as a package would.
    void Install(const std::string& id, const std::string& exec, const std::string& mimeTypes,
                 const std::string& extra = std::string()) const;
    /// Makes `id` the user's default application for each of `types`.
    void MakeDefault(const std::string& id, const std::vector<std::string>& types) const;

    /// Whether the stand-in `name` has run.
    bool Ran(const std::string& name) const;
    /// Waits for the stand-in `name` to run (ten seconds at most) and returns the
    /// arguments it was given; empty when it did not run.
    std::vector<std::string> ArgumentsOf(const std::string& name) const;

private:
    std::string m_root;
};
