// Stand-ins for the desktop's notification service and file manager on the tests' session bus.
#include "support/desktop_services.h"

#include <gio/gio.h>

namespace
{
// The order of the interfaces matters: the constructor picks them by index, 0 for notifications
// and 1 for the file manager. The argument types here must agree with the format strings in
// OnCall.
constexpr char Introspection[] = R"(<node>
  <interface name='org.freedesktop.Notifications'>
    <method name='GetCapabilities'><arg type='as' direction='out'/></method>
    <method name='Notify'>
      <arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>
      <arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>
      <arg type='a{sv}' direction='in'/><arg type='i' direction='in'/><arg type='u' direction='out'/>
    </method>
    <method name='CloseNotification'><arg type='u' direction='in'/></method>
    <method name='GetServerInformation'>
      <arg type='s' direction='out'/><arg type='s' direction='out'/><arg type='s' direction='out'/>
      <arg type='s' direction='out'/>
    </method>
    <signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>
  </interface>
  <interface name='org.freedesktop.FileManager1'>
    <method name='ShowItems'><arg type='as' direction='in'/><arg type='s' direction='in'/></method>
  </interface>
</node>)";

constexpr char NotificationsName[] = "org.freedesktop.Notifications";
constexpr char NotificationsPath[] = "/org/freedesktop/Notifications";
constexpr char FileManagerName[] = "org.freedesktop.FileManager1";
constexpr char FileManagerPath[] = "/org/freedesktop/FileManager1";

bool OwnName(GDBusConnection* bus, const char* name)
{
    // DBUS_NAME_FLAG_DO_NOT_QUEUE; 1 is DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER.
    g_autoptr(GVariant)
        reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", name, 4u),
                                            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    // Stays 0 when the call fails, so a failure reads as not owned. Since the request doesn't
    // queue, a name that another process holds also gives false at once.
    guint32 result = 0;
    if (reply)
        g_variant_get(reply, "(u)", &result);
    return result == 1;
}
} // namespace

/// The services' answers to the calls that reach them.
struct DesktopServicesCalls
{
    // Runs while the main context turns, with the DesktopServices object as `data`. Every branch
    // has to answer the invocation once, or the calling program would wait for its reply until it
    // times out.
    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* services = static_cast<DesktopServices*>(data);
        const std::string name(method);
        if (name == "GetCapabilities")
        {
            GVariantBuilder list;
            g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
            for (const std::string& capability : services->m_capabilities)
                g_variant_builder_add(&list, "s", capability.c_str());
            // Building the tuple consumes the builder's contents, so the builder needs no clearing
            // afterwards.
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &list));
        }
        else if (name == "Notify")
        {
            const gchar *application = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
            guint32 replaces = 0;
            gint32 expiry = 0;
            g_autoptr(GVariantIter) actions = nullptr;
            g_autoptr(GVariant) hints = nullptr;
            // The "&s" strings are borrowed from `parameters` and are copied into the notice
            // before the call is answered. The iterator and the hints are owned here and released
            // by g_autoptr.
            g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &application, &replaces, &icon, &summary, &body, &actions,
                          &hints, &expiry);
            DesktopServices::Notice notice;
            // Ids start at 1 and follow the list: with two notices recorded, the next gets 3.
            // Entries are never removed, so ids stay unique. A notice that asks to replace another
            // is recorded as a new one as well.
            notice.id = static_cast<unsigned>(services->m_notices.size() + 1);
            notice.application = application;
            notice.summary = summary;
            notice.body = body;
            const gchar* action = nullptr;
            // With "&s" the loop hands out borrowed pointers, so nothing is freed for each item;
            // push_back makes the copy that lasts.
            while (g_variant_iter_loop(actions, "&s", &action))
                notice.actions.push_back(action);
            services->m_notices.push_back(notice);
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", guint32(notice.id)));
        }
        else if (name == "GetServerInformation")
        {
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "stand-in", "tests", "1", "1.2"));
        }
        else if (name == "ShowItems")
        {
            g_autoptr(GVariantIter) items = nullptr;
            const gchar* startup = nullptr;
            // The second string is unpacked only because the format has to cover the whole tuple;
            // it isn't recorded.
            g_variant_get(parameters, "(as&s)", &items, &startup);
            const gchar* item = nullptr;
            while (g_variant_iter_loop(items, "&s", &item))
                services->m_shownItems.push_back(item);
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
        else
        {
            // CloseNotification ends up here: it gets an empty reply, and the recorded notice
            // stays in the list.
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }
};

DesktopServices::DesktopServices(std::vector<std::string> capabilities) : m_capabilities(std::move(capabilities))
{
    g_autofree gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address)
        return;
    // A connection of its own, closed with the stand-ins, not the process's shared one.
    m_bus =
        g_dbus_connection_new_for_address_sync(address,
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                                                    | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, nullptr);
    if (!m_bus)
        return;
    g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(Introspection, nullptr);
    // Only the method handler is set, as the interfaces declare no properties. GLib copies this
    // table, so it may be a local.
    const GDBusInterfaceVTable calls = {DesktopServicesCalls::OnCall, nullptr, nullptr, {}};
    const std::pair<const char*, int> objects[] = {{NotificationsPath, 0}, {FileManagerPath, 1}};
    for (const auto& [path, index] : objects)
    {
        // `this` is handed over as a plain pointer, so the object must not move while it is
        // registered.
        const guint id =
            g_dbus_connection_register_object(m_bus, path, node->interfaces[index], &calls, this, nullptr, nullptr);
        // An id of 0 means that the registration failed. Leaving it out makes the count below fall
        // short of 2.
        if (id)
            m_registrations.push_back(id);
    }
    // The objects are registered before the names are requested, so a program that sees a name
    // owned finds its object in place. The second name is requested only if the first was gained.
    m_running = m_registrations.size() == 2 && OwnName(m_bus, NotificationsName) && OwnName(m_bus, FileManagerName);
}

DesktopServices::~DesktopServices()
{
    if (!m_bus)
        return;
    // The handlers hold a pointer to this object, so they are removed before anything else goes.
    // Closing the connection afterwards also gives up the owned names.
    for (unsigned id : m_registrations)
        g_dbus_connection_unregister_object(m_bus, id);
    g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
    g_object_unref(m_bus);
}

void DesktopServices::PressAction(unsigned id, const std::string& key)
{
    // Needs Running() to be true, as the connection is used directly. The null destination
    // broadcasts the signal, so it reaches whichever programs listen for it. The id and key are
    // sent as given, without a look at the recorded notices.
    g_dbus_connection_emit_signal(m_bus, nullptr, NotificationsPath, NotificationsName, "ActionInvoked",
                                  g_variant_new("(us)", guint32(id), key.c_str()), nullptr);
    // Emitting only queues the signal; the flush waits until it has been written out, so it is on
    // its way when the test goes on.
    g_dbus_connection_flush_sync(m_bus, nullptr, nullptr);
}
