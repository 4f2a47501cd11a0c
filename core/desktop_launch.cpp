// Starting the desktop's applications through GIO: the viewer of a file, the browser of a web address.
#include "core/desktop_launch.h"

#include <wx/utils.h>

#include <gio/gio.h>

#include <cerrno>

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
