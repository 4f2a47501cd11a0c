// The inspection pool: a slow file holds up one thread only, a merge's wait shares the
// reads going on and ends at once when cancelled, and an abandoned read ends soon.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "merge/inspection_pool.h"
#include "support/fixtures.h"
#include "support/inspections.h"
#include "support/string_lists.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace
{
/// A stand-in inspector that holds every file whose name holds "slow" until released or
/// abandoned, and counts each file's reads. It lives as long as the pool's threads need it.
class HeldReads
{
public:
    AbandonableInspector Inspector() const
    {
        return [state = m_state](const wxString& path, const std::atomic<bool>& abandoned) {
            std::unique_lock<std::mutex> lock(state->lock);
            ++state->reads[path.utf8_string()];
            if (path.Contains("slow"))
                // Abandonment is a flag without a signal: looked at now and then.
                while (!state->released && !abandoned)
                    state->changed.wait_for(lock, std::chrono::milliseconds(5));
            return PdfInspection(static_cast<int>(path.length()));
        };
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        m_state->released = true;
        m_state->changed.notify_all();
    }
    int Reads(const std::string& path) const
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        const auto found = m_state->reads.find(path);
        return found == m_state->reads.end() ? 0 : found->second;
    }

private:
    struct State
    {
        std::mutex lock;
        std::condition_variable changed;
        std::map<std::string, int> reads;
        bool released = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

/// What a pool handed out, in order, gathered from its threads.
class Arrivals
{
public:
    InspectionPool::Finished Recorder()
    {
        return [this](const wxString& path, const InputInspection& inspection) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_paths.push_back(path.utf8_string());
            m_pages.push_back(inspection.pages);
        };
    }
    std::vector<std::string> Paths() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_paths;
    }
    std::vector<int> Pages() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_pages;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_paths;
    std::vector<int> m_pages;
};

bool IsBeingRead(const InspectionPool& pool, const std::string& path)
{
    for (const InspectionInProgress& read : pool.Reading())
        if (read.path.utf8_string() == path)
            return true;
    return false;
}

constexpr auto NoEventLoop = nullptr;
} // namespace

TEST(InspectionPool, ASlowFileHoldsUpOneThreadAndTheOthersArriveAsTheyEnd)
{
    HeldReads held;
    Arrivals arrivals;
    InspectionPool pool(held.Inspector(), 2);
    const int subscription = pool.Subscribe(arrivals.Recorder());
    pool.Inspect(Strings({"/a.pdf", "/slow.pdf", "/b.pdf", "/c.pdf", "/a.pdf"}));
    ASSERT_TRUE(WaitUntil([&] { return arrivals.Paths().size() == 3; }, std::chrono::seconds(10), NoEventLoop));
    EXPECT_EQ(arrivals.Paths(), (std::vector<std::string>{"/a.pdf", "/b.pdf", "/c.pdf"}));
    EXPECT_TRUE(IsBeingRead(pool, "/slow.pdf"));
    // Queued again while it is read: it is not read twice.
    pool.Inspect(Strings({"/slow.pdf"}));
    held.Release();
    ASSERT_TRUE(WaitUntil([&] { return arrivals.Paths().size() == 4; }, std::chrono::seconds(10), NoEventLoop));
    EXPECT_EQ(arrivals.Paths().back(), "/slow.pdf");
    EXPECT_EQ(arrivals.Pages().back(), 9);
    for (const char* path : {"/a.pdf", "/slow.pdf", "/b.pdf", "/c.pdf"})
        EXPECT_EQ(held.Reads(path), 1) << path;
    pool.Unsubscribe(subscription);
}

TEST(InspectionPool, AWaitSharesTheReadGoingOnAndACancelEndsItAtOnce)
{
    HeldReads held;
    InspectionPool pool(held.Inspector(), 2);
    pool.Inspect(Strings({"/slow.pdf"}));
    ASSERT_TRUE(WaitUntil([&] { return IsBeingRead(pool, "/slow.pdf"); }, std::chrono::seconds(10), NoEventLoop));

    std::atomic<bool> cancelled{false};
    std::mutex lock;
    InspectionWait last;
    const auto progress = [&](const InspectionWait& wait) {
        std::lock_guard<std::mutex> guard(lock);
        last = wait;
    };
    AwaitedInspections awaited;
    std::thread waiting([&] { awaited = pool.Await(Strings({"/a.pdf", "/slow.pdf"}), cancelled, progress); });
    // The other file is read meanwhile; the wait names the one it is held up by.
    EXPECT_TRUE(WaitUntil(
        [&] {
            std::lock_guard<std::mutex> guard(lock);
            return last.left == 1 && last.path == "/slow.pdf";
        },
        std::chrono::seconds(10), NoEventLoop));
    cancelled = true;
    pool.WakeWaiters();
    waiting.join();
    EXPECT_TRUE(awaited.cancelled);
    EXPECT_TRUE(IsBeingRead(pool, "/slow.pdf")) << "the cancel waited for the read";

    // A wait that is not cancelled takes the same read's result.
    cancelled = false;
    std::atomic<bool> told{false};
    std::thread again([&] {
        awaited = pool.Await(Strings({"/slow.pdf", "/a.pdf"}), cancelled, [&](const InspectionWait&) { told = true; });
    });
    // Released only once the wait has begun, which tells its progress at once.
    ASSERT_TRUE(WaitUntil([&] { return bool(told); }, std::chrono::seconds(10), NoEventLoop));
    held.Release();
    again.join();
    ASSERT_FALSE(awaited.cancelled);
    ASSERT_EQ(awaited.inspections.size(), 2u);
    EXPECT_EQ(awaited.inspections[0].pages, 9);
    EXPECT_EQ(awaited.inspections[1].pages, 6);
    EXPECT_EQ(held.Reads("/slow.pdf"), 1);
    // Asked for after its read had ended, a file is read afresh.
    EXPECT_EQ(held.Reads("/a.pdf"), 2);
}

TEST(InspectionPool, ARemovedFileIsNoLongerReadAndComesBackWhenAskedAgain)
{
    HeldReads held;
    Arrivals arrivals;
    InspectionPool pool(held.Inspector(), 2);
    const int subscription = pool.Subscribe(arrivals.Recorder());
    pool.Inspect(Strings({"/slow 1.pdf", "/slow 2.pdf", "/queued.pdf"}));
    ASSERT_TRUE(WaitUntil([&] { return pool.Reading().size() == 2; }, std::chrono::seconds(10), NoEventLoop));
    pool.Forget(Strings({"/slow 1.pdf", "/queued.pdf"}));
    EXPECT_TRUE(WaitUntil([&] { return held.Reads("/queued.pdf") == 0 && !IsBeingRead(pool, "/slow 1.pdf"); },
                          std::chrono::seconds(10), NoEventLoop));
    pool.Inspect(Strings({"/slow 1.pdf"}));
    held.Release();
    ASSERT_TRUE(WaitUntil([&] { return arrivals.Paths().size() == 2; }, std::chrono::seconds(10), NoEventLoop));
    EXPECT_EQ(held.Reads("/slow 1.pdf"), 2);
    EXPECT_EQ(held.Reads("/queued.pdf"), 0);
    pool.Unsubscribe(subscription);
}

// A PDF whose cross-reference repair is slow: good files beside it are counted while it is
// read, and it is counted in the end.
TEST(InspectionPool, GoodFilesBesideASlowRepairAreCountedFirst)
{
    TempDir dir;
    const std::string slow = dir / "slow.pdf", good = dir / "good.pdf", other = dir / "other.pdf";
    WriteSlowPdf(slow);
    ASSERT_TRUE(WritePdf(good, {"1", "2"}));
    ASSERT_TRUE(WritePdf(other, {"1", "2", "3"}));
    Arrivals arrivals;
    InspectionPool pool;
    const int subscription = pool.Subscribe(arrivals.Recorder());
    pool.Inspect(Strings({slow.c_str(), good.c_str(), other.c_str()}));
    ASSERT_TRUE(WaitUntil([&] { return arrivals.Paths().size() == 2; }, std::chrono::seconds(20), NoEventLoop));
    EXPECT_EQ(arrivals.Pages(), (std::vector<int>{2, 3}));
    EXPECT_TRUE(IsBeingRead(pool, slow));
    ASSERT_TRUE(WaitUntil([&] { return arrivals.Paths().size() == 3; }, std::chrono::minutes(2), NoEventLoop));
    EXPECT_EQ(arrivals.Paths().back(), slow);
    EXPECT_EQ(arrivals.Pages().back(), 1);
    pool.Unsubscribe(subscription);
}

// A repair that would take minutes ends soon after its pool goes, which does not wait for it.
TEST(InspectionPool, ARepairGoingOnWhenThePoolGoesIsAbandoned)
{
    TempDir dir;
    const std::string slow = dir / "slow.pdf";
    WriteSlowPdf(slow, LongSlowPdf);
    Arrivals arrivals;
    {
        InspectionPool pool;
        pool.Subscribe(arrivals.Recorder());
        pool.Inspect(Strings({slow.c_str()}));
        ASSERT_TRUE(WaitUntil([&] { return IsBeingRead(pool, slow); }, std::chrono::seconds(10), NoEventLoop));
    }
    EXPECT_TRUE(InspectionPool::AllThreadsEnded(std::chrono::seconds(5))) << "the repair went on";
    EXPECT_TRUE(arrivals.Paths().empty());
}
