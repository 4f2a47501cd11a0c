// The tests' own desktop: X server, window manager and session bus, and their end.
#include "support/desktop_session.h"

#include <atspi/atspi.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "support/bus_reader.h"
#include "support/child_process.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace
{
using Clock = std::chrono::steady_clock;
constexpr auto StartLimit = std::chrono::seconds(30);
constexpr auto EndLimit = std::chrono::seconds(15);

/// The first line written to `fd` (without its newline), or empty when none comes in time.
std::string ReadLine(int fd)
{
    std::string line;
    const auto end = Clock::now() + StartLimit;
    while (Clock::now() < end)
    {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char c;
        if (read(fd, &c, 1) != 1)
            break;
        if (c == '\n')
            return line;
        line += c;
    }
    return std::string();
}

/// Whether a window manager has announced itself on the display.
bool WindowManagerRunning(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &left, &data);
    if (data)
        XFree(data);
    return status == Success && type == XA_WINDOW && count == 1;
}

bool WaitForWindowManager(const std::string& display)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection)
        return false;
    bool running = false;
    for (const auto end = Clock::now() + StartLimit; !running && Clock::now() < end;)
    {
        running = WindowManagerRunning(connection);
        if (!running)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(connection);
    return running;
}

/// Starts a program that writes one line to the descriptor it is given with `fdArgument`
/// once it is ready (what it is reached by); returns that line.
std::string StartAndRead(std::vector<std::string> argv, const std::string& fdArgument, const std::string& log,
                         pid_t* pid)
{
    int ends[2];
    if (pipe(ends) != 0)
        return std::string();
    // "--option=N" or "-option N".
    if (fdArgument.back() == '=')
        argv.push_back(fdArgument + std::to_string(ends[1]));
    else
        argv.insert(argv.end(), {fdArgument, std::to_string(ends[1])});
    *pid = StartChild(argv, log, ends[1]);
    close(ends[1]);
    const std::string line = ReadLine(ends[0]);
    close(ends[0]);
    return line;
}

std::string ProcessName(pid_t pid)
{
    std::string name = ReadFileText("/proc/" + std::to_string(pid) + "/comm");
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

/// This process's children, zombies included.
std::vector<pid_t> Children()
{
    return ChildrenOf(getpid());
}
} // namespace

DesktopSession::DesktopSession() = default;

DesktopSession::~DesktopSession() = default;

void DesktopSession::SetUp()
{
    // Processes the desktop starts that leave their parent (the bus launcher and the
    // registry do) come back to this process, which can then tell when they are gone.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    char folderTemplate[] = "/tmp/pdfq-desktop-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    m_folder = folderTemplate;
    const std::string log = m_folder + "/desktop.log";
    for (const char* sub : {"runtime", "config", "cache"})
        mkdir((m_folder + "/" + sub).c_str(), 0700);

    const std::string display = ":"
                                + StartAndRead({"Xvfb", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                                               "-displayfd", log, &m_xServer);
    ASSERT_GT(display.size(), 1u) << "the X server did not start: " << ReadFileText(log);

    // What the desktop and the programs on it share; the runtime folder keeps the
    // accessibility bus's socket apart from any other desktop's.
    setenv("DISPLAY", display.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_folder + "/runtime").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (m_folder + "/cache").c_str(), 1);
    for (const char* name : {"WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE", "GTK_A11Y", "GTK_MODULES"})
        unsetenv(name);

    m_windowManager = StartChild({"openbox", "--sm-disable"}, log);
    ASSERT_TRUE(WaitForWindowManager(display)) << "the window manager did not start: " << ReadFileText(log);

    const std::string address =
        StartAndRead({"dbus-daemon", "--session", "--nofork"}, "--print-address=", log, &m_sessionBus);
    ASSERT_FALSE(address.empty()) << "the session bus did not start: " << ReadFileText(log);
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

    // A loaded machine answers slowly; a reader that gives up early would see nothing.
    atspi_set_timeout(10000, 30000);
    ASSERT_EQ(atspi_init(), 0);
    // A program tells only of changes somebody listens for, and what the reader keeps of
    // it is kept current by those events: listen as a screen reader does.
    m_changes = std::make_unique<BusEvents>(std::vector<std::string>{"object:property-change", "object:state-changed",
                                                                     "object:children-changed", "object:text-changed"},
                                            false);
}

void DesktopSession::TearDown()
{
    m_changes.reset();
    atspi_exit();
    // The bus launcher ends with the session bus, and takes the accessibility bus and
    // the registry with it; the window manager and the X server go last.
    for (pid_t* pid : {&m_sessionBus, &m_windowManager, &m_xServer})
    {
        if (*pid > 0)
        {
            kill(*pid, SIGTERM);
            waitpid(*pid, nullptr, 0);
            *pid = 0;
        }
    }

    const auto end = Clock::now() + EndLimit;
    for (;;)
    {
        const pid_t reaped = waitpid(-1, nullptr, WNOHANG);
        if (reaped < 0 && errno == ECHILD)
            break;
        if (reaped > 0)
            continue;
        if (Clock::now() > end)
        {
            std::string left;
            for (pid_t pid : Children())
            {
                left += " " + ProcessName(pid) + "(" + std::to_string(pid) + ")";
                kill(pid, SIGKILL);
            }
            ADD_FAILURE() << "the desktop left processes behind:" << left;
            while (waitpid(-1, nullptr, 0) > 0)
            {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
}
