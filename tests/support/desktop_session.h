// A private X server with a window manager for tests that need real input.
#pragma once
// A desktop of the tests' own, for reading the program the way a screen reader does.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <memory>
#include <string>

class BusEvents;

/// A private X server, a window manager (which activates new windows, so the keyboard
/// focus lands where a user's desktop puts it) and a session bus, on which the
/// accessibility bus and its registry start on demand, as they do on a real desktop.
/// The test process and every program it starts use them through their environment;
/// nothing reaches the display or the buses the tests themselves were started with.
/// When the tests end, every process the desktop started must be gone.
class DesktopSession : public ::testing::Environment
{
public:
    DesktopSession();
    ~DesktopSession() override;
    void SetUp() override;
    void TearDown() override;

private:
    pid_t m_xServer = 0;
    pid_t m_windowManager = 0;
    pid_t m_sessionBus = 0;
    std::string m_folder;
    std::unique_ptr<BusEvents> m_changes;
};
