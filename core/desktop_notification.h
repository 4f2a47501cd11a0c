// Desktop notifications through the freedesktop notification service on the session bus (GDBus).
#pragma once

#include <wx/string.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

struct _GDBusConnection;

/// A notice for the desktop's notification service.
struct DesktopNotice
{
    wxString title;
    /// Plain text; escaped where the service reads markup.
    wxString body;
    /// Keys and labels of the buttons offered with it, where the service shows buttons.
    std::vector<std::pair<wxString, wxString>> actions;
};

/// Sends notices to the freedesktop notification service over the session bus. Where
/// there is no bus or no service the notice is not shown and nothing else happens. The
/// sending runs beside the event loop; a button the user presses in the newest notice
/// reaches the handler on the event loop, with its key.
class DesktopNotifier
{
public:
    using ActionHandler = std::function<void(const wxString& key)>;

    explicit DesktopNotifier(ActionHandler onAction = {});
    /// Waits for a notice still being sent, so that one sent just before the program
    /// ends still reaches the service; its buttons are answered no longer.
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    void Send(DesktopNotice notice);

private:
    /// Runs beside the event loop.
    void Deliver(const DesktopNotice& notice);
    /// Listens for the buttons of the notices on `bus`, once.
    void ListenForActions(_GDBusConnection* bus);
    friend struct DesktopNotifierAccess;

    ActionHandler m_onAction;
    std::thread m_sender;
    std::mutex m_lock;
    /// The bus the buttons are listened for on, and the subscription (0 while none).
    _GDBusConnection* m_bus = nullptr;
    unsigned m_subscription = 0;
    /// The service's number for the newest notice; 0 before one arrived.
    std::atomic<unsigned> m_shown{0};
};
