// The inputs of a copy merge opened and parsed one ahead, on a thread of their own.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class InputFiles;
class QPDF;

/// An input read whole: every object parsed, inherited page attributes on the pages.
struct ReadInput
{
    std::unique_ptr<QPDF> pdf;
    std::vector<QPDFObjectHandle> pages;
    /// Pages (from 1) whose content cannot be decoded; they are copied as they are.
    std::vector<long long> damagedPages;
};

/// Reads the inputs in list order on a thread of its own, one ahead of the copy: parsing
/// an input needs nothing from the merged document, and it is most of a copy's work. No
/// document is used on both threads at once: the reader hands each over finished.
class InputReader
{
public:
    /// Starts reading `paths` (bytes as the system knows them) through `files`, which
    /// must outlive the reader. Stops early once `cancel` is set.
    InputReader(std::vector<std::string> paths, InputFiles& files, const std::atomic<bool>& cancel);
    /// Stops the thread and waits for it.
    ~InputReader();
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

    /// The next input in list order, waiting for it; rethrows what reading it threw.
    /// False when reading stopped because `cancel` was set.
    bool Next(ReadInput* input);

private:
    void Run();

    std::vector<std::string> m_paths;
    InputFiles& m_files;
    const std::atomic<bool>& m_cancel;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    /// The input read ahead, or what reading it threw.
    bool m_ready = false;
    ReadInput m_next;
    std::exception_ptr m_error;
    bool m_ended = false;
    bool m_stop = false;
    std::thread m_thread;
};
