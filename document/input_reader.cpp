// The inputs of a copy merge opened and parsed one ahead, on a thread of their own.
#include "document/input_reader.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "document/content_check.h"
#include "document/input_files.h"

InputReader::InputReader(std::vector<std::string> paths, InputFiles& files, const std::atomic<bool>& cancel)
    : m_paths(std::move(paths)), m_files(files), m_cancel(cancel)
{
    m_thread = std::thread([this] { Run(); });
}

InputReader::~InputReader()
{
    bool reading = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        reading = !m_ended;
    }
    // A merge that ended early should not wait for a large input to be parsed.
    if (reading)
        m_files.Abandon();
    m_changed.notify_all();
    m_thread.join();
}

bool InputReader::Next(ReadInput* input)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_ready || m_error || m_ended; });
    if (m_ready)
    {
        *input = std::move(m_next);
        m_next = ReadInput();
        m_ready = false;
        lock.unlock();
        m_changed.notify_all();
        return true;
    }
    if (m_error)
        std::rethrow_exception(m_error);
    return false;
}

void InputReader::Run()
{
    for (size_t index = 0; index < m_paths.size(); ++index)
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_ready || m_stop; });
            if (m_stop)
                break;
        }
        if (m_cancel)
            break;
        ReadInput input;
        try
        {
            input.pdf = std::make_unique<QPDF>();
            input.pdf->setSuppressWarnings(true);
            // Ghostscript repairs broken cross-reference tables too; the copy should not be stricter.
            input.pdf->setAttemptRecovery(true);
            input.pdf->processInputSource(m_files.Open(m_paths[index], index), "");
            QPDFPageDocumentHelper(*input.pdf).pushInheritedAttributesToPage();
            input.pages = input.pdf->getAllPages();
            // Every object parsed here, in one pass: the copy and the structure merges then
            // find them parsed, and only stream data is read later.
            input.pdf->getAllObjects();
            // Here, beside the copy of the input before: the check reads every content stream.
            input.damagedPages = DamagedContentPages(*input.pdf, input.pages, m_cancel);
        }
        catch (...)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_error = std::current_exception();
            break;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_next = std::move(input);
        m_ready = true;
        m_changed.notify_all();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ended = true;
    m_changed.notify_all();
}
