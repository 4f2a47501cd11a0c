// The copy merge: the inputs' pages copied unchanged into one PDF, document structure merged.
#include "document/copy_merge.h"

#include <qpdf/PDFVersion.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "document/destination_names.h"
#include "document/document_info.h"
#include "document/encryption.h"
#include "document/foreign_objects.h"
#include "document/form_merge.h"
#include "document/input_files.h"
#include "document/input_reader.h"
#include "document/layer_merge.h"
#include "document/merged_outline.h"
#include "document/named_entries.h"
#include "document/new_objects.h"
#include "document/page_labels.h"
#include "document/page_selection.h"
#include "document/structure_merge.h"
#include "process/descriptors.h"
#include "core/posix_io.h"

namespace
{
// Written out in pieces of this size; the cancel flag is looked at before each.
constexpr size_t OutputChunk = 256 * 1024;

// Page keys that can lead to other pages; they are copied once every page has its copy,
// as libqpdf leaves a reference to a page not yet copied empty.
const char* const LaterPageKeys[] = {"/Annots", "/B", "/AA"};

/// Thrown where the cancel flag is seen; deliberately no std::exception, which libqpdf
/// turns into warnings in a few places.
struct Cancelled
{
};

/// The output: buffered writes to a descriptor that stop once the merge is cancelled.
class DescriptorOutput : public Pipeline
{
public:
    DescriptorOutput(int fd, const std::atomic<bool>& cancel)
        : Pipeline("merged document", nullptr), m_fd(fd), m_cancel(cancel)
    {
        m_buffer.reserve(OutputChunk);
    }

    void write(unsigned char const* data, size_t length) override
    {
        m_buffer.append(reinterpret_cast<const char*>(data), length);
        if (m_buffer.size() >= OutputChunk)
            Flush();
    }

    void finish() override { Flush(); }

private:
    void Flush()
    {
        if (m_cancel)
            throw Cancelled();
        errno = 0;
        if (!WriteAll(m_fd, m_buffer))
            throw std::runtime_error(std::string("cannot write the merged document: ")
                                     + std::strerror(errno ? errno : EIO));
        m_buffer.clear();
    }

    int m_fd;
    const std::atomic<bool>& m_cancel;
    std::string m_buffer;
};

/// Runs an action at a document's opening and on its document events: the first input's
/// stays first, later inputs' scripts follow it.
void ChainAction(QPDFObjectHandle first, QPDFObjectHandle next)
{
    QPDFObjectHandle chain = first.getKey("/Next");
    if (chain.isArray())
        chain.appendItem(next);
    else if (chain.isDictionary())
        first.replaceKey("/Next", QPDFObjectHandle::newArray({chain, next}));
    else
        first.replaceKey("/Next", next);
}

bool IsScript(QPDFObjectHandle action)
{
    return action.isDictionary() && action.getKey("/S").isName() && action.getKey("/S").getName() == "/JavaScript";
}

/// Everything at document level that is not a structure of its own: the opening action,
/// document actions, viewer settings and article threads.
class DocumentActions
{
public:
    void Collect(QPDF& result, QPDF& input, bool first)
    {
        QPDFObjectHandle root = input.getRoot();
        if (first)
        {
            for (const char* key : {"/PageMode", "/PageLayout", "/ViewerPreferences"})
            {
                if (root.hasKey(key))
                    m_viewer.emplace(key, CopyForeign(result, input, root.getKey(key)));
            }
        }
        QPDFObjectHandle opening = root.getKey("/OpenAction");
        if (first && (opening.isArray() || opening.isDictionary()))
        {
            m_opening = CopyForeign(result, input, opening);
            // A destination becomes an action, so later scripts can follow it.
            if (m_opening.isArray())
            {
                m_opening =
                    QPDFObjectHandle::newDictionary({{"/S", QPDFObjectHandle::newName("/GoTo")}, {"/D", m_opening}});
            }
        }
        else if (!first && IsScript(opening))
        {
            Chain(m_opening, CopyForeign(result, input, opening));
        }
        QPDFObjectHandle events = root.getKey("/AA");
        if (events.isDictionary())
        {
            for (auto& event : events.ditems())
            {
                if (event.second.isDictionary())
                    Chain(m_events[event.first], CopyForeign(result, input, event.second));
            }
        }
        QPDFObjectHandle threads = root.getKey("/Threads");
        if (threads.isArray())
        {
            for (auto& thread : threads.aitems())
                m_threads.push_back(CopyForeign(result, input, thread));
        }
    }

    void Write(QPDF& result)
    {
        QPDFObjectHandle root = result.getRoot();
        for (auto& entry : m_viewer)
            root.replaceKey(entry.first, entry.second);
        if (m_opening.isInitialized())
            root.replaceKey("/OpenAction", m_opening);
        if (!m_events.empty())
        {
            QPDFObjectHandle events = QPDFObjectHandle::newDictionary();
            for (auto& event : m_events)
                events.replaceKey(event.first, event.second);
            root.replaceKey("/AA", events);
        }
        if (!m_threads.empty())
            root.replaceKey("/Threads", QPDFObjectHandle::newArray(m_threads));
    }

private:
    static void Chain(QPDFObjectHandle& head, QPDFObjectHandle action)
    {
        if (!head.isInitialized())
        {
            head = action;
            return;
        }
        // The head may be shared with something else in the input; the chain gets its own.
        head = head.shallowCopy();
        ChainAction(head, action);
    }

    std::map<std::string, QPDFObjectHandle> m_viewer;
    QPDFObjectHandle m_opening;
    std::map<std::string, QPDFObjectHandle> m_events;
    std::vector<QPDFObjectHandle> m_threads;
};

/// Reads "1.7" (or "/1.7" with `format` "/%d.%d"); false when the text holds no version.
bool ParseVersion(const std::string& text, const char* format, int* major, int* minor)
{
    int first = 0;
    int second = 0;
    if (std::sscanf(text.c_str(), format, &first, &second) != 2 || first < 0 || second < 0)
        return false;
    *major = first;
    *minor = second;
    return true;
}

/// The version an input asks for: its header or its catalog's /Version, whichever is later.
PDFVersion InputVersion(QPDF& input)
{
    // The header is read here: libqpdf's getVersionAsPDFVersion builds a regular expression
    // on every call, which cost more than copying a ten-page input's pages.
    int major = 1;
    int minor = 3;
    ParseVersion(input.getPDFVersion(), "%d.%d", &major, &minor);
    PDFVersion version(major, minor, input.getExtensionLevel());
    QPDFObjectHandle catalogVersion = input.getRoot().getKey("/Version");
    if (catalogVersion.isName() && ParseVersion(catalogVersion.getName(), "/%d.%d", &major, &minor))
        version.updateIfGreater(PDFVersion(major, minor));
    return version;
}

/// The whole merge; throws Cancelled, or anything libqpdf throws, with `result->failedInput`
/// naming the input being read at the time.
void Merge(const std::vector<CopyMergeInput>& inputs, const CopyMergeOptions& options, int outputFd,
           const CopyMergeCallback& progress, const std::atomic<bool>& cancel, CopyMergeResult* result)
{
    auto checkCancel = [&] {
        if (cancel)
            throw Cancelled();
    };
    InputFiles files;
    QPDF merged;
    merged.setSuppressWarnings(true);
    merged.emptyPDF();
    std::vector<std::string> paths;
    for (const auto& input : inputs)
        paths.push_back(FileNameBytes(input.path));
    InputReader reader(std::move(paths), files, cancel);

    MergedOutline outline(options.bookmarkEachFile);
    DestinationNames destinations;
    FormMerge forms;
    StructureMerge structure;
    LayerMerge layers;
    NamedEntries scripts("/JavaScript");
    NamedEntries attachments("/EmbeddedFiles");
    MergedPageLabels labels;
    DocumentActions actions;
    DocumentInformation information;
    PDFVersion version(1, 3);
    CopyMergeProgress step;

    for (size_t index = 0; index < inputs.size(); ++index)
    {
        checkCancel();
        result->failedInput = index;
        step.input = index;
        step.page = 0;
        ReadInput read;
        if (!reader.Next(&read))
        {
            checkCancel();
            throw std::logic_error("the inputs stopped being read");
        }
        std::unique_ptr<QPDF>& input = read.pdf;
        const std::vector<QPDFObjectHandle>& pages = read.pages;
        result->inputPages.push_back(static_cast<long long>(pages.size()));
        if (index == 0)
            information = ReadDocumentInformation(*input);
        version.updateIfGreater(InputVersion(*input));

        destinations.Prepare(*input, index + 1);
        forms.Prepare(*input);
        structure.Prepare(*input);
        checkCancel();

        const long long firstPage = result->pages;
        std::vector<QPDFObjectHandle> copies;
        std::vector<std::map<std::string, QPDFObjectHandle>> later(pages.size());
        for (size_t i = 0; i < pages.size(); ++i)
        {
            QPDFObjectHandle page = pages[i];
            for (const char* key : LaterPageKeys)
            {
                if (page.hasKey(key))
                {
                    later[i].emplace(key, page.getKey(key));
                    page.removeKey(key);
                }
            }
            QPDFObjectHandle copy = merged.copyForeignObject(page);
            for (auto& entry : later[i])
                page.replaceKey(entry.first, entry.second);
            merged.addPage(copy, false);
            copies.push_back(copy);
            ++result->pages;
            step.page = static_cast<long long>(i + 1);
            if (progress)
                progress(step);
            checkCancel();
        }
        for (size_t i = 0; i < pages.size(); ++i)
        {
            for (auto& entry : later[i])
                copies[i].replaceKey(entry.first, CopyForeign(merged, *input, entry.second));
        }
        if (options.padOddFiles && index + 1 < inputs.size() && copies.size() % 2 == 1)
        {
            merged.addPage(merged.makeIndirectObject(BlankPageLike(copies.back())), false);
            ++result->pages;
        }

        QPDFObjectHandle outlines = input->getRoot().getKey("/Outlines");
        outline.Add(merged, outlines.isDictionary() ? CopyForeign(merged, *input, outlines) : QPDFObjectHandle(),
                    inputs[index].title.utf8_string(), copies.empty() ? QPDFObjectHandle() : copies.front());
        destinations.Collect(merged, *input);
        forms.Collect(merged, *input);
        structure.Collect(merged, *input);
        layers.Collect(merged, *input);
        scripts.Collect(merged, *input, index + 1);
        attachments.Collect(merged, *input, index + 1);
        actions.Collect(merged, *input, index == 0);
        labels.Add(input.get(), firstPage, static_cast<long long>(pages.size()));
        // Copied streams read their data from the input's file when written; the rest of it can go.
        input.reset();
        files.Finished(index);
    }
    result->failedInput = static_cast<size_t>(-1);
    checkCancel();

    outline.Write(merged);
    destinations.Write(merged);
    forms.Write(merged);
    structure.Write(merged);
    layers.Write(merged);
    scripts.Write(merged);
    attachments.Write(merged);
    actions.Write(merged);
    NewObjects objects(merged);
    labels.Write(objects);
    WriteDocumentInformation(objects, information);
    result->renamedDestinations = destinations.Renamed();
    result->renamedFields = forms.Renamed();

    DescriptorOutput output(outputFd, cancel);
    QPDFWriter writer(merged);
    writer.setOutputPipeline(&output);
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setMinimumPDFVersion(version);
    SetWriterEncryption(writer, options.security);
    step.writing = true;
    writer.registerProgressReporter(std::make_shared<QPDFWriter::FunctionProgressReporter>([&](int percent) {
        step.percent = percent;
        if (progress)
            progress(step);
        checkCancel();
    }));
    writer.write();
    output.finish();
    // A stream libqpdf could not read while writing is left short, not reported.
    size_t failedInput = 0;
    std::string failure;
    if (files.Failed(&failedInput, &failure))
    {
        result->failedInput = failedInput;
        throw std::runtime_error(failure);
    }
}
} // namespace

CopyMergeResult CopyMergeDocuments(const std::vector<CopyMergeInput>& inputs, const CopyMergeOptions& options,
                                   int outputFd, const CopyMergeCallback& progress, const std::atomic<bool>& cancel)
{
    CopyMergeResult result;
    try
    {
        Merge(inputs, options, outputFd, progress, cancel, &result);
        result.end = CopyMergeEnd::Completed;
    }
    catch (const Cancelled&)
    {
        result.end = CopyMergeEnd::Cancelled;
    }
    catch (const QPDFSystemError& e)
    {
        result.end = cancel ? CopyMergeEnd::Cancelled : CopyMergeEnd::Failed;
        result.error = e.what();
        result.descriptorLimit = IsDescriptorLimit(e.getErrno());
    }
    catch (const std::exception& e)
    {
        // libqpdf may wrap what the output threw; a set flag still means the user stopped it.
        result.end = cancel ? CopyMergeEnd::Cancelled : CopyMergeEnd::Failed;
        result.error = e.what();
    }
    if (result.end != CopyMergeEnd::Failed)
        result.failedInput = static_cast<size_t>(-1);
    return result;
}

CopyMergeResult CopyMergeDocuments(const std::vector<CopyMergeInput>& inputs, const CopyMergeOptions& options,
                                   const wxString& outputPath, const CopyMergeCallback& progress,
                                   const std::atomic<bool>& cancel)
{
    const int fd = open(FileNameBytes(outputPath).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        CopyMergeResult result;
        result.error = std::strerror(errno);
        return result;
    }
    CopyMergeResult result = CopyMergeDocuments(inputs, options, fd, progress, cancel);
    if (close(fd) != 0 && result.end == CopyMergeEnd::Completed)
    {
        result.end = CopyMergeEnd::Failed;
        result.error = std::strerror(errno);
    }
    return result;
}
