// Child processes of the tests: other programs and the program itself.
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "support/temp_dir.h"

pid_t StartChild(const std::vector<std::string>& argv, const std::string& log, int keepFd, const std::string& folder,
                 const std::vector<std::string>& environment)
{
    // Everything the child needs is made before the fork: after it only plain system calls run.
    std::vector<char*> args;
    // The pointers lead into the caller's strings, which must stay unchanged until the exec. The
    // cast is there because execvpe takes non-const pointers.
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> variables;
    for (char** variable = environ; *variable; ++variable)
    {
        const std::string inherited = *variable;
        // The name keeps its "=", so "HOME=/tmp/a" in `environment` replaces an inherited
        // "HOME=/root" but leaves "HOMEPAGE=x" alone.
        const std::string name = inherited.substr(0, inherited.find('=') + 1);
        const bool replaced = std::any_of(environment.begin(), environment.end(),
                                          [&](const std::string& v) { return v.rfind(name, 0) == 0; });
        if (!replaced)
            variables.push_back(*variable);
    }
    for (const std::string& variable : environment)
        variables.push_back(const_cast<char*>(variable.c_str()));
    variables.push_back(nullptr);
    const int highest = static_cast<int>(sysconf(_SC_OPEN_MAX));

    // Taken before the fork: if the parent dies before the child has asked for the death signal,
    // none will come, and the changed parent id shows it.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // A test that crashes takes its children with it.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
        _exit(126);
    const int in = open("/dev/null", O_RDONLY);
    // Both outputs share this one descriptor and append, so their text lands in one file in the
    // order written.
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
        _exit(126);
    // The bound of 65536 keeps the loop short where the descriptor limit is huge. `in` and `out`
    // are closed here too, having been duplicated.
    for (int fd = 3; fd < highest && fd < 65536; ++fd)
        if (fd != keepFd)
            close(fd);
    // Done after the log is opened, so a relative log path counts from the test's folder.
    if (!folder.empty() && chdir(folder.c_str()) != 0)
        _exit(126);
    execvpe(args[0], args.data(), variables.data());
    // Reached only when the exec fails. _exit skips the exit handlers and buffers copied from the
    // test.
    _exit(127);
}

ProgramRun::ProgramRun(const std::string& folder, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment, const std::string& program)
    : m_log(folder + "/program.log")
{
    std::vector<std::string> argv{program.empty() ? std::string(PDFQ_BINARY_DIR) + "/pdfquormer" : program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    m_pid = StartChild(argv, m_log, -1, folder, environment);
}

ProgramRun::~ProgramRun()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    if (!EndsWithin(std::chrono::seconds(5)))
    {
        // After five seconds without an end the program is killed, and the blocking wait then
        // collects it so no zombie stays.
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

std::string ProgramRun::Output() const
{
    return ReadFileText(m_log);
}

bool ProgramRun::EndsWithin(std::chrono::milliseconds limit, int* status)
{
    // A program that never started or was already collected counts as ended; `status` is then left
    // untouched.
    if (m_pid <= 0)
        return true;
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        int result = 0;
        const pid_t ended = waitpid(m_pid, &result, WNOHANG);
        if (ended == m_pid)
        {
            // Forgetting the id keeps the destructor from signalling a process that has since been
            // given the same number.
            m_pid = -1;
            if (status)
                *status = result;
            return true;
        }
        if (ended < 0 || std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
