// A desktop of the test's own for the tests that start applications through GIO.
#include "support/own_desktop.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "support/child_process.h"
#include "support/hang_report.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace fs = std::filesystem;

namespace
{

constexpr char RootVariable[] = "PDFQ_OWN_DESKTOP";

/// Past every wait of a test and its own report, short of the test runner's limit: a child
/// stuck so that its own waits never run out is described from here.
constexpr auto ChildLimit = std::chrono::seconds(200);

/// The first of the system's data folders that holds `name`; empty when none does.
std::string SystemData(const std::string& name)
{
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::istringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
    for (std::string dir; std::getline(list, dir, ':');)
        if (!dir.empty() && fs::exists(dir + "/" + name))
            return dir + "/" + name;
    return std::string();
}

std::string ThisProgram()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, length) : std::string();
}

} // namespace

bool OwnDesktop::Enter()
{
    if (std::getenv(RootVariable))
        return true;

    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const TempDir root;
    for (const char* folder : {"config", "sysconfig", "data/applications", "sys", "bin", "home"})
        fs::create_directories(root / folder);
    // What the toolkit and GIO need of the system besides its applications.
    for (const char* shared : {"mime", "icons", "themes", "glib-2.0"})
        if (const std::string source = SystemData(shared); !source.empty())
            fs::create_directory_symlink(source, root / ("sys/" + std::string(shared)));
    const char* path = std::getenv("PATH");
    const std::vector<std::string> environment = {
        std::string(RootVariable) + "=" + root.Path(),
        "HOME=" + root / "home",
        "XDG_CONFIG_HOME=" + root / "config",
        "XDG_CONFIG_DIRS=" + root / "sysconfig",
        "XDG_DATA_HOME=" + root / "data",
        "XDG_DATA_DIRS=" + root / "sys",
        "PATH=" + root / "bin" + (path ? std::string(":") + path : std::string()),
        "BROWSER=",
        "XDG_CURRENT_DESKTOP=",
    };
    const std::string log = root / "test.log";
    const pid_t child =
        StartChild({ThisProgram(), "--gtest_filter=" + std::string(test->test_suite_name()) + "." + test->name()}, log,
                   -1, std::string(), environment);
    int status = 0;
    const bool ended = child > 0
                       && WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, ChildLimit, nullptr);
    std::string output;
    if (child > 0 && !ended)
    {
        output = "it did not end; what it was doing:\n" + HangReport(child);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    output = ReadFileText(log) + output;
    // A filter that matched no test would end well too.
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0
                && output.find("[  PASSED  ] 1 test.") != std::string::npos)
        << "on a desktop of its own:\n"
        << output;
    return false;
}

OwnDesktop::OwnDesktop()
{
    const char* root = std::getenv(RootVariable);
    if (root)
        m_root = root;
}

std::string OwnDesktop::StandIn(const std::string& name) const
{
    const std::string program = *this / ("bin/" + name);
    const std::string record = *this / name;
    // Written whole and then renamed, so that a reader never sees half of it; the search
    // path may be the desktop's folder alone.
    WriteFileText(program, "#!/bin/sh\nprintf '%s\\0' \"$@\" > " + ShellQuote(record + ".part") + " && /bin/mv "
                               + ShellQuote(record + ".part") + " " + ShellQuote(record + ".args") + "\n");
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

void OwnDesktop::Install(const std::string& id, const std::string& exec, const std::string& mimeTypes,
                         const std::string& extra) const
{
    WriteFileText(*this / ("data/applications/" + id), "[Desktop Entry]\nType=Application\nName=" + id + "\nExec="
                                                           + exec + "\nMimeType=" + mimeTypes + "\n" + extra);
    // GIO learns which types an application handles from the folder's cache, as
    // update-desktop-database writes it, not from the entries themselves.
    const std::string cache = *this / "data/applications/mimeinfo.cache";
    std::map<std::string, std::string> handlers;
    std::istringstream lines(ReadFileText(cache));
    for (std::string line; std::getline(lines, line);)
        if (const size_t equals = line.find('='); equals != std::string::npos)
            handlers[line.substr(0, equals)] = line.substr(equals + 1);
    std::istringstream types(mimeTypes);
    for (std::string type; std::getline(types, type, ';');)
        if (!type.empty())
            handlers[type] += id + ";";
    std::string text = "[MIME Cache]\n";
    for (const auto& [type, ids] : handlers)
        text += type + "=" + ids + "\n";
    WriteFileText(cache, text);
}

void OwnDesktop::MakeDefault(const std::string& id, const std::vector<std::string>& types) const
{
    const std::string list = *this / "config/mimeapps.list";
    std::string text = ReadFileText(list);
    if (text.empty())
        text = "[Default Applications]\n";
    for (const std::string& type : types)
        text += type + "=" + id + "\n";
    WriteFileText(list, text);
}

bool OwnDesktop::Ran(const std::string& name) const
{
    return FileExists(*this / (name + ".args"));
}

std::vector<std::string> OwnDesktop::ArgumentsOf(const std::string& name) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Ran(name) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::vector<std::string> arguments;
    const std::string text = ReadFileText(*this / (name + ".args"));
    for (size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
        arguments.push_back(text.substr(start, end - start));
    return arguments;
}
