// A request to stop from outside (logout, kill, Ctrl+C in a terminal) ends an idle window
// at once: the real program, left alone until its event loop waits, then told to stop.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace
{

/// Whether `window` or a window below it belongs to process `pid` and is on the screen.
bool ShowsWindowOf(Display* display, Window window, unsigned long pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &left, &data)
            == Success
        && data && count == 1 && format == 32)
    {
        XWindowAttributes attributes;
        found = *reinterpret_cast<unsigned long*>(data) == pid && XGetWindowAttributes(display, window, &attributes)
                && attributes.map_state == IsViewable;
    }
    if (data)
        XFree(data);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int childCount = 0;
    if (!found && XQueryTree(display, window, &root, &parent, &children, &childCount))
    {
        for (unsigned int i = 0; i < childCount && !found; ++i)
            found = ShowsWindowOf(display, children[i], pid);
    }
    if (children)
        XFree(children);
    return found;
}

bool WindowShown(pid_t pid)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const bool shown = ShowsWindowOf(display, DefaultRootWindow(display), static_cast<unsigned long>(pid));
    XCloseDisplay(display);
    return shown;
}

/// Whether the program's event loop waits for something to happen, with no timer due
/// within a second: only a request from outside can wake it now.
bool Idle(pid_t pid)
{
    std::istringstream call(ReadFileText("/proc/" + std::to_string(pid) + "/syscall"));
    std::string number, fds, count, timeout;
    call >> number >> fds >> count >> timeout;
    // poll(fds, count, timeout) on x86-64; elsewhere the wait itself must do.
    if (number != "7")
        return ReadFileText("/proc/" + std::to_string(pid) + "/wchan").find("poll") != std::string::npos;
    const int milliseconds = static_cast<int>(std::stoul(timeout, nullptr, 16));
    return milliseconds < 0 || milliseconds >= 1000;
}

} // namespace

TEST(StopRequest, EndsAnIdleWindowAtOnceAndKeepsItsGeometry)
{
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
    {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nLangID=0\n");
        ProgramRun program(dir.Path(), {});
        ASSERT_TRUE(
            WaitUntil([&] { return WindowShown(program.Pid()) && Idle(program.Pid()); }, std::chrono::seconds(20)))
            << program.Output();
        kill(program.Pid(), signal);
        int status = 0;
        EXPECT_TRUE(program.EndsWithin(std::chrono::seconds(1), &status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_NE(ReadFileText(dir / "PDFQuormer.ini").find("\nw="), std::string::npos);
    }
}
