// ChildProcess watched to its end when something else in the program reaps the child first.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>

#include "process/child_process.h"
#include "support/wait_until.h"

TEST(ChildProcess, AChildReapedBehindTheWatchersBackEndsTheRunAsAFailure)
{
    // With pidfd the end is seen at once and only the status is lost; without it the
    // poll for the end used to find nothing to wait for and ask again forever.
    for (const bool pidFd : {true, false})
    {
        // The watcher may reap the child first now and then; a run where it did shows nothing.
        bool shown = false;
        for (int attempt = 0; attempt < 5 && !shown; ++attempt)
        {
            auto owned = std::make_unique<ChildProcess>();
            ChildProcess& process = *owned;
            process.SetPidFdUse(pidFd);
            std::atomic<bool> finished{false};
            ChildLaunch launch;
            launch.args = {"/bin/sh", "-c", "sleep 0.2; exit 0"};
            ASSERT_TRUE(process.Start(std::move(launch), [&] { finished = true; })) << pidFd;
            const pid_t pid = process.Pid();
            ASSERT_GT(pid, 0);
            // The test's thread is not the watcher's: it reaps the child as any other part of the program could.
            int status = 0;
            const pid_t reaped = waitpid(pid, &status, 0);
            if (!WaitUntil([&] { return finished.load(); }))
            {
                // Its destructor would wait for the endless watcher.
                owned.release();
                FAIL() << "the watcher never ended, pidfd " << pidFd;
            }
            process.Wait();
            if (reaped != pid)
                continue;
            shown = true;
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
            // The exit status went to the reaper: the run cannot call it a success.
            EXPECT_EQ(process.Result().exitCode, -1) << pidFd;
            EXPECT_TRUE(process.Result().started);
        }
        EXPECT_TRUE(shown) << "the watcher reaped the child first every time, pidfd " << pidFd;
    }
}
