// Stand-ins for the desktop's notification service and file manager on the tests' session bus.
#pragma once

#include <string>
#include <vector>

struct _GDBusConnection;

/// Owns org.freedesktop.Notifications and org.freedesktop.FileManager1 on the session bus
/// and records what programs ask of them; answers while the default main context turns
/// (WaitOnBus turns it).
class DesktopServices
{
public:
    struct Notice
    {
        unsigned id = 0;
        std::string application;
        std::string summary;
        std::string body;
        /// Keys and labels, alternating, as the service receives them.
        std::vector<std::string> actions;
    };

    /// `capabilities` are those the notification service claims ("actions", "body-markup").
    explicit DesktopServices(std::vector<std::string> capabilities);
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    /// False when the names could not be owned.
    bool Running() const { return m_running; }
    const std::vector<Notice>& Notices() const { return m_notices; }
    /// The file addresses the file manager was asked to show.
    const std::vector<std::string>& ShownItems() const { return m_shownItems; }
    /// As if the user pressed the button `key` of notice `id`.
    void PressAction(unsigned id, const std::string& key);

private:
    friend struct DesktopServicesCalls;

    _GDBusConnection* m_bus = nullptr;
    std::vector<unsigned> m_registrations;
    std::vector<std::string> m_capabilities;
    std::vector<Notice> m_notices;
    std::vector<std::string> m_shownItems;
    bool m_running = false;
};
