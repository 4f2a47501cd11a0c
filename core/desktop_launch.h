// Starting the desktop's applications through GIO: a file's viewer or folder, a web address's browser.
#pragma once

#include <wx/string.h>

#include <functional>

/// How a request to start an application ended.
enum class LaunchOutcome
{
    Started,
    /// The file's name tells no type.
    UnknownType,
    /// Nothing on the desktop handles the file's type or the address.
    NoApplication,
    /// An application was found but could not be started.
    Failed,
};

struct LaunchResult
{
    LaunchOutcome outcome = LaunchOutcome::NoApplication;
    /// Why a start failed, in GIO's words.
    wxString error;

    bool Started() const { return outcome == LaunchOutcome::Started; }
};

/// Starts the application the desktop chose for the file's type (told by its name) on `path`.
LaunchResult OpenInDefaultApplication(const wxString& path);

/// Starts the application the desktop registers for the address's scheme on `address`; when
/// there is none, or it cannot start, the first command the BROWSER environment variable
/// lists, where "%s" (or "%1") stands for the address, which otherwise comes last.
LaunchResult OpenWebAddress(const wxString& address);

/// Whether the desktop told where its session bus is. Without that GIO would start a bus
/// of its own (dbus-launch) that no service listens on and that outlives the program.
bool SessionBusKnown();

/// Shows the file selected in its folder: through the desktop's file manager service
/// (org.freedesktop.FileManager1) where one answers, otherwise by opening the folder in the
/// application the desktop chose for folders. `done` hears how it went, on the event loop.
void ShowInFileManager(const wxString& path, std::function<void(const LaunchResult&)> done);
