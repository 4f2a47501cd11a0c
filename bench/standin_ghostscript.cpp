// A Ghostscript stand-in for timing the program's own work around a merge: it takes a
// fixed time, reports a page marker after every input as the real one does, writes a
// prepared result, and notes when it started and ended.
//
// Reads from the environment: STANDIN_RESULT (the document to deliver), STANDIN_TIMES
// (a file that gets one line "<start> <end>", steady-clock seconds), STANDIN_SECONDS
// (how long a run takes, 0.3 when unset). Arguments may come through "@file" as the
// program passes long lists; the bench's own file names need no quoting rules.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "merge/page_markers.h"

namespace
{
using Clock = std::chrono::steady_clock;

double Now()
{
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

void ReadArgumentFile(const char* path, std::vector<std::string>& args)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
            line = line.substr(1, line.size() - 2);
        if (!line.empty())
            args.push_back(line);
    }
}
} // namespace

int main(int argc, char** argv)
{
    const double start = Now();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
    {
        if (argv[i][0] == '@')
            ReadArgumentFile(argv[i] + 1, args);
        else
            args.push_back(argv[i]);
    }
    std::string output;
    size_t inputs = 0;
    for (size_t i = 0; i < args.size(); ++i)
    {
        if (args[i].rfind("-sOutputFile=", 0) == 0)
            output = args[i].substr(std::strlen("-sOutputFile="));
        // Every input is followed by the switch back to file arguments.
        else if (args[i] == "-f" && i > 0 && args[i - 1] != "-f" && args[i - 1].rfind("-", 0) != 0)
            ++inputs;
    }
    const char* result = getenv("STANDIN_RESULT");
    const char* seconds = getenv("STANDIN_SECONDS");
    const double duration = seconds ? atof(seconds) : 0.3;
    if (output.empty() || !result)
    {
        fprintf(stderr, "stand-in: no output file or no STANDIN_RESULT\n");
        return 1;
    }

    // One-page inputs: the markers count up by one, spread over the run like real progress.
    constexpr int Steps = 30;
    for (int step = 1; step <= Steps; ++step)
    {
        const size_t upTo = inputs * step / Steps;
        for (size_t k = inputs * (step - 1) / Steps; k < upTo; ++k)
            printf("\n%s%zu\n", PageMarker, k + 1);
        fflush(stdout);
        std::this_thread::sleep_until(Clock::time_point(std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(start + duration * step / Steps))));
    }

    {
        std::ifstream in(result, std::ios::binary);
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
        if (!in || !out)
        {
            fprintf(stderr, "stand-in: the result could not be written\n");
            return 1;
        }
    }
    if (const char* times = getenv("STANDIN_TIMES"))
    {
        std::ofstream log(times, std::ios::app);
        log.precision(6);
        log << std::fixed << start << ' ' << Now() << '\n';
    }
    return 0;
}
