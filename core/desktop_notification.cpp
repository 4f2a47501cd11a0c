// Desktop notifications through the freedesktop notification service on the session bus (GDBus).
#include "core/desktop_notification.h"

#include <gio/gio.h>

#include <string>

#include "core/desktop_launch.h"
#include "core/product_info.h"

namespace
{
constexpr char ServiceName[] = "org.freedesktop.Notifications";
constexpr char ServicePath[] = "/org/freedesktop/Notifications";
constexpr char ServiceInterface[] = "org.freedesktop.Notifications";
/// The name the program's icon and desktop entry are installed under.
constexpr char DesktopName[] = "pdfquormer";
/// A service that does not answer in this time is taken as none.
constexpr int CallLimitMs = 5000;
/// Let the service decide how long the notice shows.
constexpr gint32 ServiceExpiry = -1;

/// What the service can do, from its capabilities.
struct Capabilities
{
    bool actions = false;
    bool bodyMarkup = false;
};

Capabilities AskCapabilities(GDBusConnection* bus)
{
    Capabilities capabilities;
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(bus, ServiceName, ServicePath, ServiceInterface,
                                                            "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
                                                            G_DBUS_CALL_FLAGS_NONE, CallLimitMs, nullptr, &error);
    if (!reply)
        return capabilities;
    g_autoptr(GVariantIter) names = nullptr;
    g_variant_get(reply, "(as)", &names);
    const gchar* name = nullptr;
    while (g_variant_iter_loop(names, "&s", &name))
    {
        const std::string capability(name);
        capabilities.actions = capabilities.actions || capability == "actions";
        capabilities.bodyMarkup = capabilities.bodyMarkup || capability == "body-markup";
    }
    return capabilities;
}

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}
} // namespace

/// The button handler's way in from the bus's callback.
struct DesktopNotifierAccess
{
    static void Action(DesktopNotifier& notifier, guint32 id, const gchar* key)
    {
        if (id != 0 && id == notifier.m_shown && notifier.m_onAction)
            notifier.m_onAction(wxString::FromUTF8(key));
    }
};

namespace
{
void OnActionInvoked(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                     gpointer notifier)
{
    guint32 id = 0;
    const gchar* key = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &key);
    DesktopNotifierAccess::Action(*static_cast<DesktopNotifier*>(notifier), id, key);
}
} // namespace

DesktopNotifier::DesktopNotifier(ActionHandler onAction) : m_onAction(std::move(onAction))
{
}

DesktopNotifier::~DesktopNotifier()
{
    if (m_sender.joinable())
        m_sender.join();
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_bus)
    {
        g_dbus_connection_signal_unsubscribe(m_bus, m_subscription);
        g_object_unref(m_bus);
    }
}

void DesktopNotifier::Send(DesktopNotice notice)
{
    // One notice at a time; the one before has long reached the service or given up.
    if (m_sender.joinable())
        m_sender.join();
    m_sender = std::thread([this, notice = std::move(notice)] { Deliver(notice); });
}

void DesktopNotifier::ListenForActions(GDBusConnection* bus)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_bus)
        return;
    m_bus = static_cast<GDBusConnection*>(g_object_ref(bus));
    // Subscribed from this thread, which has no main context of its own: the buttons are
    // answered on the default one, the event loop's.
    m_subscription = g_dbus_connection_signal_subscribe(bus, ServiceName, ServiceInterface, "ActionInvoked",
                                                        ServicePath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnActionInvoked,
                                                        this, nullptr);
}

void DesktopNotifier::Deliver(const DesktopNotice& notice)
{
    if (!SessionBusKnown())
        return;
    g_autoptr(GError) error = nullptr;
    g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus)
        return;
    const Capabilities capabilities = AskCapabilities(bus);

    std::string body = Utf8(notice.body);
    if (capabilities.bodyMarkup)
    {
        // A file name may hold "<" or "&", which a service that reads markup would drop or refuse.
        g_autofree gchar* escaped = g_markup_escape_text(body.c_str(), -1);
        body = escaped;
    }
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    if (capabilities.actions && m_onAction)
    {
        for (const auto& [key, label] : notice.actions)
        {
            g_variant_builder_add(&actions, "s", Utf8(key).c_str());
            g_variant_builder_add(&actions, "s", Utf8(label).c_str());
        }
        if (!notice.actions.empty())
            ListenForActions(bus);
    }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(DesktopName));

    g_autoptr(GVariant) reply =
        g_dbus_connection_call_sync(bus, ServiceName, ServicePath, ServiceInterface, "Notify",
                                    g_variant_new("(susssasa{sv}i)", ProductName, guint32(0), DesktopName,
                                                  Utf8(notice.title).c_str(), body.c_str(), &actions, &hints,
                                                  ServiceExpiry),
                                    G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, CallLimitMs, nullptr, &error);
    if (!reply)
        return;
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    m_shown = id;
}
