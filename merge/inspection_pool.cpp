// Inspection of the listed files on a few threads, so that no one file holds up the rest.
#include "merge/inspection_pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <wx/intl.h>

#include "document/reinspection.h"
#include "merge/source_files.h"

namespace
{
using Clock = std::chrono::steady_clock;

/// A name longer than this is shortened in the middle in the progress row, which must
/// leave room for its gauge and Cancel.
constexpr size_t MaxWaitNameLength = 48;

/// The threads of every pool, counted so that the program's end can tell when they are gone.
std::mutex LiveThreadsLock;
std::condition_variable LiveThreadsChanged;
size_t LiveThreads = 0;

using PathSet = std::unordered_set<wxString, wxStringHash, wxStringEqual>;
} // namespace

InputInspection InspectForMerge(const wxString& path, const std::atomic<bool>& abandoned)
{
    return InspectInput(path, true, &abandoned);
}

size_t InspectionThreads()
{
    return std::max<size_t>(2, std::thread::hardware_concurrency());
}

wxString CheckingFilesText(const InspectionWait& wait)
{
    if (wait.path.empty())
        return _("Checking the files...");
    wxString name = SourceDisplayName(wait.path);
    if (name.length() > MaxWaitNameLength)
        name = name.Left(MaxWaitNameLength / 2) + wxString::FromUTF8("\xE2\x80\xA6")
               + name.Right(MaxWaitNameLength / 2 - 1);
    // TRANSLATORS: the name of the file a merge waits for, then how many files are not read yet
    return wxString::Format(wxPLURAL("Checking the files... waiting for %s (%zu file left)",
                                     "Checking the files... waiting for %s (%zu files left)", wait.left),
                            name, wait.left);
}

struct InspectionPool::Shared : std::enable_shared_from_this<Shared>
{
    /// One file being read.
    struct Read
    {
        Clock::time_point start;
        std::shared_ptr<std::atomic<bool>> abandoned;
    };
    /// One Await: the places of each path it still waits for, and what arrived there.
    struct Waiter
    {
        std::unordered_map<wxString, std::vector<size_t>, wxStringHash, wxStringEqual> wanted;
        std::vector<InputInspection>* got = nullptr;
        /// The order of the paths, for naming the first one still queued.
        const wxArrayString* paths = nullptr;
    };

    Shared(AbandonableInspector inspectWith, size_t threadLimit)
        : inspect(std::move(inspectWith)), threadLimit(std::max<size_t>(1, threadLimit))
    {
    }

    static void Work(std::shared_ptr<Shared> self);
    /// The rest take the lock first.
    bool IsBeingRead(const wxString& path) const;
    void Queue(const wxString& path);
    /// Starts threads while the queue holds more than the idle threads can take.
    void AddThreads();
    void Hand(const wxString& path, const InputInspection& inspection);
    InspectionWait WaitOf(const Waiter& waiter) const;
    /// Tells the waiters that something changed.
    void Changed()
    {
        ++generation;
        waiting.notify_all();
    }

    const AbandonableInspector inspect;
    const size_t threadLimit;
    mutable std::mutex lock;
    std::condition_variable work;
    std::condition_variable waiting;
    std::deque<wxString> queue;
    PathSet queued;
    std::unordered_map<wxString, Read, wxStringHash, wxStringEqual> reading;
    std::map<int, Finished> subscribers;
    int nextSubscriber = 0;
    std::vector<Waiter*> waiters;
    unsigned long generation = 0;
    size_t threads = 0;
    /// Threads inside a read.
    size_t busy = 0;
    bool stopping = false;
};

bool InspectionPool::Shared::IsBeingRead(const wxString& path) const
{
    const auto read = reading.find(path);
    // A read that was abandoned (its file left the list and came back) gives nothing.
    return read != reading.end() && !read->second.abandoned->load();
}

void InspectionPool::Shared::Queue(const wxString& path)
{
    if (queued.count(path) || IsBeingRead(path))
        return;
    queue.push_back(path.Clone());
    queued.insert(queue.back());
}

void InspectionPool::Shared::AddThreads()
{
    while (!stopping && threads < threadLimit && threads - busy < queue.size())
    {
        {
            std::lock_guard<std::mutex> count(LiveThreadsLock);
            ++LiveThreads;
        }
        ++threads;
        // Detached: the thread holds the shared state itself, and a read that libqpdf
        // is inside when the pool goes must not hold up whoever destroys it.
        std::thread(&Shared::Work, shared_from_this()).detach();
    }
    work.notify_all();
}

void InspectionPool::Shared::Work(std::shared_ptr<Shared> self)
{
    {
        const std::shared_ptr<Shared> shared = std::move(self);
        std::unique_lock<std::mutex> lock(shared->lock);
        for (;;)
        {
            shared->work.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
            if (shared->stopping)
                break;
            const wxString path = shared->queue.front();
            shared->queue.pop_front();
            shared->queued.erase(path);
            const auto abandoned = std::make_shared<std::atomic<bool>>(false);
            shared->reading[path] = Read{Clock::now(), abandoned};
            ++shared->busy;
            shared->Changed();
            lock.unlock();
            const InputInspection inspection = shared->inspect(path, *abandoned);
            lock.lock();
            --shared->busy;
            const auto read = shared->reading.find(path);
            if (read != shared->reading.end() && read->second.abandoned == abandoned)
                shared->reading.erase(read);
            if (!abandoned->load() && !shared->stopping)
                shared->Hand(path, inspection);
            shared->Changed();
        }
        --shared->threads;
    }
    // Counted out only once the shared state, and whatever the inspector holds, is let go.
    {
        std::lock_guard<std::mutex> count(LiveThreadsLock);
        --LiveThreads;
    }
    LiveThreadsChanged.notify_all();
}

void InspectionPool::Shared::Hand(const wxString& path, const InputInspection& inspection)
{
    for (const auto& [subscription, finished] : subscribers)
        finished(path, inspection);
    for (Waiter* waiter : waiters)
    {
        const auto wanted = waiter->wanted.find(path);
        if (wanted == waiter->wanted.end())
            continue;
        for (const size_t index : wanted->second)
            (*waiter->got)[index] = inspection;
        waiter->wanted.erase(wanted);
    }
}

InspectionWait InspectionPool::Shared::WaitOf(const Waiter& waiter) const
{
    InspectionWait wait;
    const auto now = Clock::now();
    Clock::duration longest{-1};
    for (const auto& [path, places] : waiter.wanted)
    {
        wait.left += places.size();
        const auto read = reading.find(path);
        if (read != reading.end() && now - read->second.start > longest)
        {
            longest = now - read->second.start;
            wait.path = path;
        }
    }
    if (wait.path.empty())
        for (const wxString& path : *waiter.paths)
            if (waiter.wanted.count(path))
            {
                wait.path = path;
                break;
            }
    return wait;
}

InspectionPool::InspectionPool(AbandonableInspector inspect, size_t threads)
    : m_shared(std::make_shared<Shared>(std::move(inspect), threads))
{
}

InspectionPool::~InspectionPool()
{
    std::lock_guard<std::mutex> lock(m_shared->lock);
    m_shared->stopping = true;
    m_shared->queue.clear();
    m_shared->queued.clear();
    m_shared->subscribers.clear();
    for (auto& [path, read] : m_shared->reading)
        read.abandoned->store(true);
    m_shared->work.notify_all();
    m_shared->Changed();
}

void InspectionPool::Inspect(const wxArrayString& paths)
{
    std::lock_guard<std::mutex> lock(m_shared->lock);
    for (const wxString& path : paths)
        m_shared->Queue(path);
    m_shared->AddThreads();
}

void InspectionPool::Forget(const wxArrayString& paths)
{
    std::lock_guard<std::mutex> lock(m_shared->lock);
    PathSet forgotten;
    for (const wxString& path : paths)
    {
        const bool waitedFor = std::any_of(m_shared->waiters.begin(), m_shared->waiters.end(),
                                           [&path](const Shared::Waiter* waiter) { return waiter->wanted.count(path); });
        if (waitedFor)
            continue;
        forgotten.insert(path);
        const auto read = m_shared->reading.find(path);
        if (read != m_shared->reading.end())
            read->second.abandoned->store(true);
    }
    if (forgotten.empty())
        return;
    std::deque<wxString> kept;
    for (wxString& path : m_shared->queue)
        if (!forgotten.count(path))
            kept.push_back(std::move(path));
        else
            m_shared->queued.erase(path);
    m_shared->queue.swap(kept);
    m_shared->Changed();
}

int InspectionPool::Subscribe(Finished finished)
{
    std::lock_guard<std::mutex> lock(m_shared->lock);
    const int subscription = m_shared->nextSubscriber++;
    m_shared->subscribers.emplace(subscription, std::move(finished));
    return subscription;
}

void InspectionPool::Unsubscribe(int subscription)
{
    std::lock_guard<std::mutex> lock(m_shared->lock);
    m_shared->subscribers.erase(subscription);
}

std::vector<InspectionInProgress> InspectionPool::Reading() const
{
    std::lock_guard<std::mutex> lock(m_shared->lock);
    std::vector<InspectionInProgress> reading;
    const auto now = Clock::now();
    for (const auto& [path, read] : m_shared->reading)
        if (!read.abandoned->load())
            reading.push_back(InspectionInProgress{path.Clone(), now - read.start});
    return reading;
}

AwaitedInspections InspectionPool::Await(const wxArrayString& paths, const std::atomic<bool>& cancelled,
                                         const std::function<void(const InspectionWait&)>& progress)
{
    AwaitedInspections result;
    result.inspections.resize(paths.size());
    Shared::Waiter waiter;
    waiter.got = &result.inspections;
    waiter.paths = &paths;
    for (size_t i = 0; i < paths.size(); ++i)
        waiter.wanted[paths[i]].push_back(i);

    Shared& shared = *m_shared;
    std::unique_lock<std::mutex> lock(shared.lock);
    // The files waited for go ahead of the rest of the queue, in their order.
    std::deque<wxString> ahead, behind;
    PathSet aheadSet;
    for (wxString& path : shared.queue)
        (waiter.wanted.count(path) ? ahead : behind).push_back(std::move(path));
    for (const wxString& path : ahead)
        aheadSet.insert(path);
    for (const wxString& path : paths)
        if (!aheadSet.count(path) && !shared.IsBeingRead(path))
        {
            ahead.push_back(path.Clone());
            aheadSet.insert(path);
            shared.queued.insert(path);
        }
    shared.queue = std::move(ahead);
    shared.queue.insert(shared.queue.end(), std::make_move_iterator(behind.begin()),
                        std::make_move_iterator(behind.end()));
    shared.AddThreads();
    shared.waiters.push_back(&waiter);

    unsigned long seen = shared.generation - 1;
    while (!waiter.wanted.empty())
    {
        if (cancelled || shared.stopping)
        {
            result.cancelled = true;
            break;
        }
        if (seen == shared.generation)
        {
            shared.waiting.wait(lock);
            continue;
        }
        seen = shared.generation;
        if (progress)
        {
            const InspectionWait wait = shared.WaitOf(waiter);
            lock.unlock();
            progress(wait);
            lock.lock();
        }
    }
    shared.waiters.erase(std::find(shared.waiters.begin(), shared.waiters.end(), &waiter));
    return result;
}

void InspectionPool::WakeWaiters()
{
    std::lock_guard<std::mutex> lock(m_shared->lock);
    m_shared->Changed();
}

bool InspectionPool::AllThreadsEnded(std::chrono::milliseconds within)
{
    std::unique_lock<std::mutex> lock(LiveThreadsLock);
    return LiveThreadsChanged.wait_for(lock, within, [] { return LiveThreads == 0; });
}

SourceInspections InspectSources(const wxArrayString& sources, const std::vector<InputInspection>& known,
                                 InspectionPool& pool, const std::atomic<bool>& cancelled,
                                 const std::function<void(const InspectionWait&)>& progress)
{
    SourceInspections result;
    result.inspections.resize(sources.size());
    std::vector<size_t> unread;
    for (size_t i = 0; i < sources.size(); ++i)
    {
        bool again = i >= known.size();
        if (!again)
            result.inspections[i] = InspectIfChanged(sources[i], known[i], [&again](const wxString&) {
                again = true;
                return InputInspection();
            });
        if (again)
            unread.push_back(i);
    }
    result.reinspected = unread;

    // A read that was going on when the merge began may have started before the file
    // last changed: such a file is read once more.
    for (int round = 0; round < 2 && !unread.empty(); ++round)
    {
        wxArrayString paths;
        for (const size_t i : unread)
            paths.Add(sources[i]);
        const AwaitedInspections awaited = pool.Await(paths, cancelled, progress);
        if (awaited.cancelled)
        {
            // Nothing new is known of the files not read yet; what was read reached the
            // list through the pool already.
            result.cancelled = true;
            result.reinspected.clear();
            return result;
        }
        std::vector<size_t> changed;
        for (size_t k = 0; k < unread.size(); ++k)
        {
            const InputInspection& inspection = awaited.inspections[k];
            result.inspections[unread[k]] = inspection;
            if (inspection.stamp.IsKnown() && !IsStillTheFile(sources[unread[k]], inspection.stamp))
                changed.push_back(unread[k]);
        }
        unread.swap(changed);
    }
    return result;
}
