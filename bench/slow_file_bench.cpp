// Times how long the list takes to count good files while one slow file is among them:
// the files handed to the list's page counter with the slow one first, on one reading
// thread (as the list read them before the pool) and on the pool's threads.
//
// slow_file_bench <folder of good files> <slow file> <rounds>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "merge/inspection_pool.h"
#include "merge/page_counter.h"

#include "bench/timing.h"

namespace
{
struct ListRound
{
    /// Seconds until every good file had its count on the event loop.
    double goodCounted = 0;
    /// Seconds until the slow file had its count too.
    double allCounted = 0;
    /// Whether the slow file was still being read when the good ones were all counted.
    bool slowStillRead = false;
};

ListRound CountWithSlowFirst(const wxArrayString& good, const wxString& slow, size_t threads)
{
    wxArrayString list;
    list.Add(slow);
    for (const wxString& path : good)
        list.Add(path);
    ListRound round;
    size_t goodCounted = 0;
    bool slowCounted = false;
    const auto start = Clock::now();
    PageCounter counter(std::make_shared<InspectionPool>(InspectForMerge, threads),
                        [&](const PageCounter::Counts& counts) {
                            for (const auto& [path, inspection] : counts)
                            {
                                if (path == slow)
                                    slowCounted = true;
                                else
                                    ++goodCounted;
                                if (goodCounted == good.size() && round.goodCounted == 0)
                                {
                                    round.goodCounted = Seconds(start);
                                    round.slowStillRead = !slowCounted;
                                }
                            }
                        });
    counter.Count(list);
    while (goodCounted < good.size() || !slowCounted)
    {
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(1);
    }
    round.allCounted = Seconds(start);
    return round;
}

void Report(const char* label, const std::vector<ListRound>& rounds)
{
    std::vector<double> good, all;
    int stillRead = 0;
    for (const ListRound& round : rounds)
    {
        good.push_back(round.goodCounted);
        all.push_back(round.allCounted);
        stillRead += round.slowStillRead;
    }
    printf("%-34s good files counted after %7.3f s (median), the slow one after %7.3f s; "
           "slow one still read when the good ones were counted: %d of %zu rounds\n",
           label, Median(good), Median(all), stillRead, rounds.size());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        fprintf(stderr, "usage: %s <folder of good files> <slow file> <rounds>\n", argv[0]);
        return 2;
    }
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 2;
    wxLogNull noLog;
    wxArrayString good;
    wxDir::GetAllFiles(wxString::FromUTF8(argv[1]), &good, wxEmptyString, wxDIR_FILES);
    good.Sort();
    const wxString slow = wxString::FromUTF8(argv[2]);
    const int rounds = std::max(1, atoi(argv[3]));

    printf("%zu good files and one slow file listed first; %zu reading threads on this machine\n", good.size(),
           InspectionThreads());
    fflush(stdout);
    for (const size_t threads : {size_t(1), InspectionThreads()})
    {
        std::vector<ListRound> measured;
        for (int i = 0; i < rounds; ++i)
            measured.push_back(CountWithSlowFirst(good, slow, threads));
        char label[64];
        snprintf(label, sizeof label, threads == 1 ? "before: %zu reading thread" : "after: %zu reading threads",
                 threads);
        Report(label, measured);
        fflush(stdout);
    }
    return 0;
}
