// Starting the desktop's applications through GIO: a file's viewer or folder, a web address's browser.
#include "core/desktop_launch.h"

#include <wx/utils.h>

#include <gio/gio.h>

#include <cerrno>
#include <memory>
#include <string>

namespace
{

LaunchResult Failure(const GError* error)
{
    return {LaunchOutcome::Failed, wxString::FromUTF8(error->message)};
}

/// Starts `application` on one address (or file URI).
LaunchResult StartOn(GAppInfo* application, const char* uri)
{
    GList uris = {const_cast<char*>(uri), nullptr, nullptr};
    g_autoptr(GError) error = nullptr;
    if (!g_app_info_launch_uris(application, &uris, nullptr, &error))
        return Failure(error);
    return {LaunchOutcome::Started, wxString()};
}

/// Starts the first command BROWSER lists on `uri`.
LaunchResult StartBrowserVariable(const char* uri)
{
    wxString browsers;
    if (!wxGetEnv("BROWSER", &browsers))
        return {};
    // BROWSER may list several commands separated by colons; the first is the user's choice.
    wxString command = browsers.BeforeFirst(':');
    command.Trim().Trim(false);
    if (command.empty())
        return {};

    g_auto(GStrv) argv = nullptr;
    g_autoptr(GError) error = nullptr;
    if (!g_shell_parse_argv(command.utf8_str(), nullptr, &argv, &error))
        return Failure(error);
    // GIO starts applications through a helper, which would start even when the
    // program is not there and then fail unseen.
    g_autofree char* program = g_find_program_in_path(argv[0]);
    if (!program)
        return {LaunchOutcome::Failed,
                wxString::Format("%s: %s", wxString::FromUTF8(argv[0]), wxString::FromUTF8(g_strerror(ENOENT)))};

    // As a GIO command line the placeholder becomes the address's field code and the
    // command's own percent signs stay what they are; without a placeholder GIO puts
    // the address last.
    command.Replace("%", "%%");
    command.Replace("%%s", "%u");
    command.Replace("%%1", "%u");
    g_autoptr(GAppInfo) browser =
        g_app_info_create_from_commandline(command.utf8_str(), nullptr, G_APP_INFO_CREATE_SUPPORTS_URIS, &error);
    if (!browser)
        return Failure(error);
    return StartOn(browser, uri);
}

constexpr char FileManagerName[] = "org.freedesktop.FileManager1";
constexpr char FileManagerPath[] = "/org/freedesktop/FileManager1";
/// A file manager that is not up in this time (it may be started for the call) is taken as none.
constexpr int FileManagerLimitMs = 10000;

/// What ShowInFileManager waits on: the file's folder for the fallback, and who to tell.
struct FolderRequest
{
    std::string folderUri;
    std::function<void(const LaunchResult&)> done;
};

LaunchResult OpenFolder(const std::string& uri)
{
    g_autoptr(GError) error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error))
        return Failure(error);
    return {LaunchOutcome::Started, wxString()};
}

void OnItemsShown(GObject* bus, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<FolderRequest> request(static_cast<FolderRequest*>(data));
    g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
    request->done(reply ? LaunchResult{LaunchOutcome::Started, wxString()} : OpenFolder(request->folderUri));
}

} // namespace

LaunchResult OpenInDefaultApplication(const wxString& path)
{
    const wxCharBuffer name = path.fn_str();
    g_autofree char* type = g_content_type_guess(name, nullptr, 0, nullptr);
    if (!type || g_content_type_is_unknown(type))
        return {LaunchOutcome::UnknownType, wxString()};
    g_autoptr(GAppInfo) application = g_app_info_get_default_for_type(type, FALSE);
    if (!application)
        return {LaunchOutcome::NoApplication, wxString()};

    g_autoptr(GFile) file = g_file_new_for_path(name);
    g_autofree char* uri = g_file_get_uri(file);
    return StartOn(application, uri);
}

LaunchResult OpenWebAddress(const wxString& address)
{
    const wxScopedCharBuffer uri = address.utf8_str();
    LaunchResult registered;
    if (const char* scheme = g_uri_peek_scheme(uri))
    {
        g_autoptr(GAppInfo) application = g_app_info_get_default_for_uri_scheme(scheme);
        if (application)
            registered = StartOn(application, uri);
    }
    if (registered.Started())
        return registered;
    const LaunchResult fallback = StartBrowserVariable(uri);
    return fallback.outcome == LaunchOutcome::NoApplication ? registered : fallback;
}

bool SessionBusKnown()
{
    const gchar* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const gchar* runtime = g_getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    g_autofree gchar* socket = g_build_filename(runtime, "bus", nullptr);
    return g_file_test(socket, G_FILE_TEST_EXISTS);
}

void ShowInFileManager(const wxString& path, std::function<void(const LaunchResult&)> done)
{
    const wxCharBuffer name = path.fn_str();
    g_autoptr(GFile) file = g_file_new_for_path(name);
    g_autoptr(GFile) folder = g_file_get_parent(file);
    g_autofree char* fileUri = g_file_get_uri(file);
    g_autofree char* folderUri = g_file_get_uri(folder ? folder : file);
    g_autoptr(GDBusConnection) bus = nullptr;
    if (SessionBusKnown())
        bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
    {
        done(OpenFolder(folderUri));
        return;
    }
    const char* items[] = {fileUri, nullptr};
    auto* request = new FolderRequest{folderUri, std::move(done)};
    g_dbus_connection_call(bus, FileManagerName, FileManagerPath, FileManagerName, "ShowItems",
                           g_variant_new("(^ass)", items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, FileManagerLimitMs,
                           nullptr, OnItemsShown, request);
}
