// Inspection of the listed files on a few threads, so that no one file holds up the rest.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "document/input_inspection.h"
#include "merge/progress_estimate.h"

/// Inspects one file; once `abandoned` turns true it may stop early with a result that
/// nobody reads.
using AbandonableInspector = std::function<InputInspection(const wxString& path, const std::atomic<bool>& abandoned)>;

/// Everything a merge asks of an input, what a Ghostscript rewrite would lose included,
/// so that what the list finds can stand in for the merge's own look.
InputInspection InspectForMerge(const wxString& path, const std::atomic<bool>& abandoned);

/// Threads a pool reads on: one per core, and at least two, so that one slow file never
/// holds up the others.
size_t InspectionThreads();

/// A file being read now, and since how long.
struct InspectionInProgress
{
    wxString path;
    std::chrono::steady_clock::duration elapsed{};
};

/// The progress row's text while a merge checks its files: which file it waits for and
/// how many are left, or only that it checks them.
wxString CheckingFilesText(const InspectionWait& wait);

/// What a wait for inspections brought: one per path asked for, unless cancelled.
struct AwaitedInspections
{
    std::vector<InputInspection> inspections;
    bool cancelled = false;
};

/// Reads files on a few threads of its own: a slow file occupies one of them while the
/// others go on, and every result is handed out in the order the reads end. The list and
/// the merge share one pool, so a file the list is reading is never read twice for a merge.
///
/// A thread cannot be stopped from outside: a read that is no longer wanted is abandoned
/// (libqpdf's reads of the file then fail, which ends it within moments) and its result
/// dropped. Everything the threads touch is shared state that outlives the pool, so the
/// pool goes at once and the threads end by themselves.
class InspectionPool
{
public:
    /// Called on a pool thread with each inspection that ends.
    using Finished = std::function<void(const wxString& path, const InputInspection& inspection)>;

    explicit InspectionPool(AbandonableInspector inspect = InspectForMerge, size_t threads = InspectionThreads());
    /// Returns at once: reads still going are abandoned, and nothing more is handed out.
    ~InspectionPool();
    InspectionPool(const InspectionPool&) = delete;
    InspectionPool& operator=(const InspectionPool&) = delete;

    /// Queues the files that are neither queued nor being read already.
    void Inspect(const wxArrayString& paths);
    /// Unqueues these files and abandons their reads, unless a wait asks for them.
    void Forget(const wxArrayString& paths);

    /// Has `finished` called for every inspection that ends from now on, until
    /// Unsubscribe with the number returned has returned. It is called with the pool's
    /// lock held: it must be quick and must not call the pool.
    int Subscribe(Finished finished);
    void Unsubscribe(int subscription);

    /// The files being read now.
    std::vector<InspectionInProgress> Reading() const;

    /// Waits for an inspection of each of `paths` that ends from now on; the files are
    /// read ahead of the rest of the queue, and a read already going on is waited for
    /// rather than started again. `progress` is called on the waiting thread whenever a
    /// read starts or ends. Returns early, cancelled, once `cancelled` is true and
    /// WakeWaiters has been called.
    AwaitedInspections Await(const wxArrayString& paths, const std::atomic<bool>& cancelled,
                             const std::function<void(const InspectionWait&)>& progress);
    /// Makes every Await look at its cancel flag.
    void WakeWaiters();

    /// True once the threads of every pool have ended, which an abandoned read does soon;
    /// false when some are still going after `within`. The program's end asks, so that
    /// no static object is destroyed while a thread may still use it.
    static bool AllThreadsEnded(std::chrono::milliseconds within);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

/// What a merge works from: one inspection per source, and the sources that had to be
/// read again (changed since their known inspection, or never inspected); none of them
/// when cancelled.
struct SourceInspections
{
    std::vector<InputInspection> inspections;
    std::vector<size_t> reinspected;
    bool cancelled = false;
};

/// The known inspection of each source where its file has not changed since (`known`
/// may be shorter than `sources`), the others from `pool`. A file that changed while it
/// was being read is read once more.
SourceInspections InspectSources(const wxArrayString& sources, const std::vector<InputInspection>& known,
                                 InspectionPool& pool, const std::atomic<bool>& cancelled,
                                 const std::function<void(const InspectionWait&)>& progress);
