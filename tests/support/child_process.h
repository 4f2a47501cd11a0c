// Running a helper program from a test and capturing what it prints.
#pragma once
// Starting other programs from a test, with their output kept in a file.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

/// Starts `argv` (searched on the path) with standard input from /dev/null and both
/// outputs appended to `log`; the child keeps no descriptor of the test's but `keepFd`.
/// `folder`, when given, is its working directory; `environment` ("NAME=value") is added
/// to the test's. The child is killed when the test process ends. Returns its process id (or -1).
pid_t StartChild(const std::vector<std::string>& argv, const std::string& log, int keepFd = -1,
                 const std::string& folder = std::string(), const std::vector<std::string>& environment = {});

/// The program itself, started in a folder of its own (where it keeps its settings) with
/// these arguments on the display the environment names. It is ended when the object goes.
class ProgramRun
{
public:
    /// Starts the program of the build folder, or `program` when given, in `folder`.
    ProgramRun(const std::string& folder, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment = {}, const std::string& program = "");
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    pid_t Pid() const { return m_pid; }
    /// What the program wrote to its outputs so far.
    std::string Output() const;
    /// Waits for the program to end; true when it did within `limit`. `status` gets
    /// what waitpid reports.
    bool EndsWithin(std::chrono::milliseconds limit, int* status = nullptr);

private:
    pid_t m_pid = -1;
    std::string m_log;
};
