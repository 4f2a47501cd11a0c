// Page counts of listed files, found on a thread and handed over on the event loop.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "merge/inspection_pool.h"
#include "merge/page_counter.h"
#include "support/fixtures.h"
#include "support/string_lists.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace
{
/// Between two looks: what the counter queued on the (console) application is handled.
void HandlePending()
{
    wxTheApp->ProcessPendingEvents();
}
} // namespace

TEST(PageCounter, HandsEveryCountToTheEventLoopAndDropsTheRestWhenDestroyed)
{
    const wxInitializer application;
    ASSERT_TRUE(application.IsOk());
    TempDir dir;
    const std::string two = dir / "two.pdf", three = dir / "three.pdf", gone = dir / "gone.pdf";
    ASSERT_TRUE(WritePdf(two, {"1", "2"}));
    ASSERT_TRUE(WritePdf(three, {"1", "2", "3"}));

    std::map<std::string, int> pages;
    std::thread::id deliveredOn;
    const auto record = [&](const PageCounter::Counts& counts) {
        deliveredOn = std::this_thread::get_id();
        for (const auto& [path, inspection] : counts)
            pages[path.utf8_string()] = inspection.pages;
    };
    {
        PageCounter counter(std::make_shared<InspectionPool>(), record);
        counter.Count(Strings({two.c_str(), three.c_str(), gone.c_str()}));
        EXPECT_TRUE(WaitUntil([&] { return pages.size() == 3; }, std::chrono::seconds(10), HandlePending));
    }
    EXPECT_EQ(pages, (std::map<std::string, int>{{two, 2}, {three, 3}, {gone, -1}}));
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());

    // Destroyed with thousands still queued: nothing of them arrives later.
    pages.clear();
    {
        PageCounter counter(std::make_shared<InspectionPool>(), record);
        wxArrayString many;
        for (int i = 0; i < 5000; ++i)
            many.Add(wxString::FromUTF8(dir / ("copy " + std::to_string(i) + ".pdf")));
        counter.Count(many);
    }
    HandlePending();
    EXPECT_TRUE(pages.empty());
}
