// The copy merge: the inputs' pages copied unchanged into one PDF, document structure merged.
#include "document/copy_merge.h"

#include <qpdf/PDFVersion.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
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
#include "document/document_actions.h"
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
    /// `error` receives the system's error of a failed write: libqpdf may wrap what this throws.
    DescriptorOutput(int fd, const std::atomic<bool>& cancel, int* error)
        : Pipeline("merged document", nullptr), m_fd(fd), m_cancel(cancel), m_error(error)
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
        {
            *m_error = errno ? errno : EIO;
            throw std::runtime_error(std::string("cannot write the merged document: ") + std::strerror(*m_error));
        }
        m_buffer.clear();
    }

    int m_fd;
    const std::atomic<bool>& m_cancel;
    int* m_error;
    std::string m_buffer;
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

/// What a system error says of an input that could not be read.
InputProblem SystemErrorProblem(int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return InputProblem::Missing;
    if (IsDescriptorLimit(error))
        return InputProblem::TooManyOpenFiles;
    return InputProblem::Unreadable;
}

/// Settles which file a failed merge failed on and why: the result when it could not be
/// written, else the input a read failed on (what libqpdf threw may only be its echo).
void FindFailure(const InputFiles& files, CopyMergeResult* result)
{
    constexpr size_t None = static_cast<size_t>(-1);
    if (result->outputError != 0)
    {
        result->failedInput = None;
        result->inputProblem = InputProblem::None;
        result->descriptorLimit = IsDescriptorLimit(result->outputError);
        return;
    }
    size_t index = 0;
    std::string why;
    int error = 0;
    if (files.Failed(&index, &why, &error) && (result->failedInput == None || result->failedInput == index))
    {
        result->failedInput = index;
        result->error = why;
        result->inputChanged = error == 0;
        result->inputProblem = error == 0 ? InputProblem::None : SystemErrorProblem(error);
        result->descriptorLimit = IsDescriptorLimit(error);
    }
    if (result->failedInput == None)
        result->inputProblem = InputProblem::None;
}

/// The whole merge; throws Cancelled, or anything libqpdf throws, with `result->failedInput`
/// naming the input being read at the time.
void Merge(const std::vector<CopyMergeInput>& inputs, const CopyMergeOptions& options, int outputFd,
           const CopyMergeCallback& progress, const std::atomic<bool>& cancel, InputFiles& files,
           CopyMergeResult* result)
{
    auto checkCancel = [&] {
        if (cancel)
            throw Cancelled();
    };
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
        result->damagedPages.push_back(read.damagedPages);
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

    DescriptorOutput output(outputFd, cancel, &result->outputError);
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
    InputFiles files;
    try
    {
        Merge(inputs, options, outputFd, progress, cancel, files, &result);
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
        result.inputProblem = SystemErrorProblem(e.getErrno());
        FindFailure(files, &result);
    }
    catch (const QPDFExc& e)
    {
        result.end = cancel ? CopyMergeEnd::Cancelled : CopyMergeEnd::Failed;
        result.error = e.what();
        result.inputProblem = e.getErrorCode() == qpdf_e_password ? InputProblem::NeedsPassword : InputProblem::Damaged;
        FindFailure(files, &result);
    }
    catch (const std::exception& e)
    {
        // libqpdf may wrap what the output threw; a set flag still means the user stopped it.
        result.end = cancel ? CopyMergeEnd::Cancelled : CopyMergeEnd::Failed;
        result.error = e.what();
        result.inputProblem = InputProblem::Damaged;
        FindFailure(files, &result);
    }
    if (result.end != CopyMergeEnd::Failed)
    {
        result.failedInput = static_cast<size_t>(-1);
        result.inputProblem = InputProblem::None;
        result.outputError = 0;
    }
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
        result.outputError = errno;
        result.error = std::strerror(errno);
        return result;
    }
    CopyMergeResult result = CopyMergeDocuments(inputs, options, fd, progress, cancel);
    if (close(fd) != 0 && result.end == CopyMergeEnd::Completed)
    {
        result.end = CopyMergeEnd::Failed;
        result.outputError = errno;
        result.error = std::strerror(errno);
    }
    return result;
}
