// What a process and its children were doing when a test stopped waiting for them.
#include "support/hang_report.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace fs = std::filesystem;

namespace
{

/// gdb reads a large program's symbols slowly on a loaded machine, but must not hang the report.
constexpr auto GdbLimit = std::chrono::seconds(60);
/// Ghostscript's command line carries the page-marker procedures: the start says enough.
constexpr size_t CommandLineShown = 400;

std::string Proc(pid_t pid, const std::string& name)
{
    return "/proc/" + std::to_string(pid) + "/" + name;
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

struct Stat
{
    char state = '?';
    pid_t parent = 0;
};

/// A process's or thread's state letter and parent, from its stat line; the name before
/// them may hold spaces and parentheses.
Stat ReadStat(const std::string& path)
{
    const std::string text = ReadFileText(path);
    const size_t paren = text.rfind(')');
    Stat stat;
    if (paren != std::string::npos)
        std::istringstream(text.substr(paren + 1)) >> stat.state >> stat.parent;
    return stat;
}

/// The numbered entries of a folder of /proc, in order.
std::vector<pid_t> Numbers(const std::string& folder)
{
    std::vector<pid_t> numbers;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
    {
        const std::string name = entry.path().filename();
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
            numbers.push_back(pid_t(std::stol(name)));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

/// Every process below `pid`, parents before their children.
std::vector<pid_t> Descendants(pid_t pid)
{
    std::vector<std::pair<pid_t, pid_t>> parents;
    for (const pid_t process : Numbers("/proc"))
        parents.emplace_back(process, ReadStat(Proc(process, "stat")).parent);
    std::vector<pid_t> found{pid};
    for (size_t i = 0; i < found.size(); ++i)
        for (const auto& [process, parent] : parents)
            if (parent == found[i])
                found.push_back(process);
    found.erase(found.begin());
    return found;
}

std::string CommandLine(pid_t pid)
{
    std::string text = ReadFileText(Proc(pid, "cmdline"));
    std::replace(text.begin(), text.end(), '\0', ' ');
    text = Trimmed(text);
    return text.size() > CommandLineShown ? text.substr(0, CommandLineShown) + " ..." : text;
}

/// Each thread's name and state, the kernel function it waits in and, where this
/// program may read it, the kernel's stack.
void DescribeThreads(pid_t pid, std::ostringstream& out)
{
    for (const pid_t thread : Numbers(Proc(pid, "task")))
    {
        const std::string task = "task/" + std::to_string(thread) + "/";
        out << "  thread " << thread << " \"" << Trimmed(ReadFileText(Proc(pid, task + "comm"))) << "\" state "
            << ReadStat(Proc(pid, task + "stat")).state;
        if (thread == gettid())
            out << " (writing this report)";
        const std::string channel = Trimmed(ReadFileText(Proc(pid, task + "wchan")));
        if (!channel.empty() && channel != "0")
            out << ", in " << channel;
        out << "\n";
        std::istringstream stack(ReadFileText(Proc(pid, task + "stack")));
        for (std::string line; std::getline(stack, line);)
            out << "      " << line << "\n";
    }
}

/// Every thread's backtrace of `pid` as gdb prints it.
std::string Backtraces(pid_t pid)
{
    const TempDir folder;
    const std::string log = folder / "gdb.log";
    const bool self = pid == getpid();
    // gdb is this program's child, not its ancestor; fails harmlessly without Yama.
    if (self)
        prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const pid_t gdb = StartChild({"gdb", "-nx", "-batch", "-p", std::to_string(pid), "-ex", "set pagination off", "-ex",
                                  "thread apply all bt"},
                                 log);
    int status = 0;
    const bool ended = gdb > 0 && WaitUntil([&] { return waitpid(gdb, &status, WNOHANG) == gdb; }, GdbLimit, nullptr);
    if (gdb > 0 && !ended)
    {
        kill(gdb, SIGKILL);
        waitpid(gdb, &status, 0);
    }
    if (self)
        prctl(PR_SET_PTRACER, 0, 0, 0, 0);
    std::string text = ReadFileText(log);
    if (gdb <= 0)
        text += "gdb could not be started\n";
    else if (!ended)
        text += "gdb did not finish and was killed\n";
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        text += "gdb is not installed\n";
    return text;
}

void Describe(pid_t pid, std::ostringstream& out)
{
    out << "process " << pid << " (state " << ReadStat(Proc(pid, "stat")).state << "): " << CommandLine(pid) << "\n";
    DescribeThreads(pid, out);
    out << "  as gdb reads it:\n";
    std::istringstream lines(Backtraces(pid));
    for (std::string line; std::getline(lines, line);)
        out << "    " << line << "\n";
}

} // namespace

std::string HangReport(pid_t pid)
{
    // Named before gdb runs: gdb and its log would be among them afterwards.
    const std::vector<pid_t> descendants = Descendants(pid);
    std::ostringstream out;
    Describe(pid, out);
    if (descendants.empty())
        out << "no child processes\n";
    for (const pid_t child : descendants)
    {
        out << "child of " << ReadStat(Proc(child, "stat")).parent << ": ";
        Describe(child, out);
    }
    return out.str();
}
