// Starts the program and wxWidgets' minimal frame in turn, each in the given folder, and
// times each from before its start until its first paint; prints medians, the ratio, where
// the time went (the steps first_paint.h reports) and the peak memory of both.
//
// startup_compare <program probe> <minimal frame> <folder> <repetitions>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "timing.h"

namespace
{
// The steps first_paint.h reports, in order, and what each one ends.
const char* const Steps[] = {"loaded", "toolkit", "paint", "painted"};
const char* const StepNames[] = {"libraries loaded", "window library set up", "window built and shown",
                                 "first painting round"};
constexpr int StepCount = sizeof Steps / sizeof Steps[0];

struct Start
{
    double seconds = -1;
    // The time each step took, from the end of the one before (the first: from the start).
    double steps[StepCount] = {};
    double mebibytes = 0;
};

/// Reads "<step> <seconds>" lines into the times the steps took from `before`; false
/// unless every step is there.
bool ReadSteps(const std::string& text, double before, Start& start)
{
    double at[StepCount];
    bool seen[StepCount] = {};
    std::istringstream lines(text);
    std::string step;
    double seconds = 0;
    while (lines >> step >> seconds)
        for (int i = 0; i < StepCount; ++i)
            if (step == Steps[i])
            {
                at[i] = seconds;
                seen[i] = true;
            }
    for (int i = 0; i < StepCount; ++i)
    {
        if (!seen[i])
            return false;
        start.steps[i] = at[i] - (i == 0 ? before : at[i - 1]);
    }
    start.seconds = at[StepCount - 1] - before;
    return true;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Start Run(const char* program, const char* folder)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    const double before = Now();
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        if (chdir(folder) != 0)
            _exit(127);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    struct rusage usage = {};
    wait4(pid, &status, 0, &usage);
    Start start;
    const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!exited || !ReadSteps(text, before, start))
        fprintf(stderr, "%s: status %d, said \"%s\"\n", program, status, text.c_str());
    start.mebibytes = usage.ru_maxrss / 1024.0;
    return start;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        fprintf(stderr, "usage: %s <program probe> <minimal frame> <folder> <repetitions>\n", argv[0]);
        return 2;
    }
    const int repetitions = std::max(1, atoi(argv[4]));
    // The programs start in the folder, so their names must not be relative to this one.
    char programPath[PATH_MAX], minimalPath[PATH_MAX];
    if (!realpath(argv[1], programPath) || !realpath(argv[2], minimalPath))
    {
        fprintf(stderr, "%s or %s does not exist\n", argv[1], argv[2]);
        return 2;
    }
    argv[1] = programPath;
    argv[2] = minimalPath;
    std::vector<double> program, minimal, programMemory, minimalMemory;
    std::vector<double> programSteps[StepCount], minimalSteps[StepCount];
    // One round of each first, untimed, so that both find the libraries in the page cache.
    Run(argv[1], argv[3]);
    Run(argv[2], argv[3]);
    for (int i = 0; i < repetitions; ++i)
    {
        // Alternating the order spreads any drift of the machine over both.
        for (int k = 0; k < 2; ++k)
        {
            const bool own = (i + k) % 2 == 0;
            const Start s = Run(own ? argv[1] : argv[2], argv[3]);
            if (s.seconds < 0)
            {
                fprintf(stderr, "%s did not paint its window\n", own ? argv[1] : argv[2]);
                return 1;
            }
            (own ? program : minimal).push_back(s.seconds);
            (own ? programMemory : minimalMemory).push_back(s.mebibytes);
            for (int step = 0; step < StepCount; ++step)
                (own ? programSteps : minimalSteps)[step].push_back(s.steps[step]);
        }
        fprintf(stderr, "  run %d: program %.1f ms, minimal frame %.1f ms\n", i + 1, program.back() * 1000,
                minimal.back() * 1000);
    }
    const double p = Median(program), m = Median(minimal);
    printf("start-up to the first paint: program %.1f ms, minimal frame %.1f ms, ratio %.2f\n", p * 1000, m * 1000,
           p / m);
    printf("where the time went (medians; program against minimal frame):\n");
    for (int step = 0; step < StepCount; ++step)
    {
        const double own = Median(programSteps[step]) * 1000, theirs = Median(minimalSteps[step]) * 1000;
        printf("  %-24s %6.1f ms against %6.1f ms (%+.1f ms)\n", StepNames[step], own, theirs, own - theirs);
    }
    printf("peak memory: program %.1f MiB, minimal frame %.1f MiB\n", Median(programMemory), Median(minimalMemory));
    return 0;
}
