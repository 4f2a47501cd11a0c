// The look at each input before a merge: kind, readability, pages, what a rewrite would lose.
#include "document/input_inspection.h"

#include <wx/intl.h>

#include <qpdf/FileInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/rewrite_losses.h"
#include "process/descriptors.h"
#include "core/posix_io.h"

namespace
{
// Viewers accept a PDF header anywhere in the first kilobyte; so does qpdf.
constexpr size_t HeaderWindow = 1024;
// A path longer than this is shortened in the middle in a report, so that a line fits.
constexpr size_t MaxShownPathLength = 200;

/// Where a printer's job would begin once what Ghostscript passes over is skipped: white
/// space, Ctrl-D (an end-of-job mark some spoolers put first) and a PJL job header
/// (the universal exit ESC%-12345X and "@PJL" lines), as "print to file" writes them.
size_t SkipJobPrologue(const std::string& head)
{
    static const std::string UniversalExit = "\x1B%-12345X";
    size_t at = 0;
    for (;;)
    {
        while (at < head.size() && (std::isspace(static_cast<unsigned char>(head[at])) || head[at] == '\x04'))
            ++at;
        if (head.compare(at, UniversalExit.size(), UniversalExit) == 0)
            at += UniversalExit.size();
        else if (head.compare(at, 4, "@PJL") == 0)
            at = std::min(head.find('\n', at), head.size());
        else
            return at;
    }
}

bool NamedPostScript(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos)
        return false;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == "ps" || extension == "eps";
}

InputKind KindFromHeader(const std::string& head, const std::string& name)
{
    static const char DosEpsHeader[] = "\xC5\xD0\xD3\xC6";
    if (head.compare(0, 4, DosEpsHeader) == 0)
        return InputKind::PostScript;
    // PostScript is recognised only where a job begins, so a PostScript text that merely
    // mentions a PDF header is not mistaken for a PDF.
    const size_t start = SkipJobPrologue(head);
    if (head.compare(start, 2, "%!") == 0)
        return InputKind::PostScript;
    if (head.find("%PDF-") != std::string::npos)
        return InputKind::Pdf;
    // Ghostscript reads anything else as PostScript; a file named so is handed to it,
    // and an error in it names the file.
    if (!head.empty() && NamedPostScript(name))
        return InputKind::PostScript;
    return InputKind::Unknown;
}

/// A file as libqpdf reads it, that fails every read and seek once the inspection is
/// abandoned: a thread cannot be stopped from outside, and a repair that takes minutes
/// reads the file all along (it reads 128 bytes at a time), so it ends within moments.
class AbandonableInput : public InputSource
{
public:
    AbandonableInput(std::shared_ptr<InputSource> file, const std::atomic<bool>& abandoned)
        : m_file(std::move(file)), m_abandoned(abandoned)
    {
    }

    qpdf_offset_t findAndSkipNextEOL() override
    {
        Check();
        const qpdf_offset_t at = m_file->findAndSkipNextEOL();
        last_offset = m_file->getLastOffset();
        return at;
    }
    std::string const& getName() const override { return m_file->getName(); }
    qpdf_offset_t tell() override { return m_file->tell(); }
    void seek(qpdf_offset_t offset, int whence) override
    {
        Check();
        m_file->seek(offset, whence);
        last_offset = m_file->getLastOffset();
    }
    void rewind() override
    {
        Check();
        m_file->rewind();
        last_offset = m_file->getLastOffset();
    }
    size_t read(char* buffer, size_t length) override
    {
        Check();
        const size_t got = m_file->read(buffer, length);
        last_offset = m_file->getLastOffset();
        return got;
    }
    void unreadCh(char ch) override { m_file->unreadCh(ch); }

private:
    void Check() const
    {
        if (m_abandoned.load(std::memory_order_relaxed))
            throw std::runtime_error("inspection abandoned");
    }

    std::shared_ptr<InputSource> m_file;
    const std::atomic<bool>& m_abandoned;
};

/// Opens a PDF from an open descriptor, which it takes over, and fills in what it found.
/// `declaredPages` receives the page count its page tree claims, when asked for.
void InspectPdf(int fd, const std::string& name, bool findRewriteLosses, const std::atomic<bool>* abandoned,
                InputInspection* result, long long* declaredPages = nullptr)
{
    FILE* file = lseek(fd, 0, SEEK_SET) == 0 ? fdopen(fd, "rb") : nullptr;
    if (!file)
    {
        close(fd);
        result->problem = InputProblem::Unreadable;
        return;
    }
    // What libqpdf cannot open is left to Ghostscript, which repairs more; its pages are
    // known once it has run.
    const auto damaged = [result] {
        result->damaged = true;
        result->pages = -1;
    };
    try
    {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // Ghostscript repairs broken cross-reference tables too, so repairable damage is no failure.
        pdf.setAttemptRecovery(true);
        auto input = std::make_shared<FileInputSource>(name.c_str(), file, true);
        if (abandoned)
            pdf.processInputSource(std::make_shared<AbandonableInput>(input, *abandoned));
        else
            pdf.processInputSource(input);
        result->pages = CountPdfPages(pdf);
        if (declaredPages)
        {
            QPDFObjectHandle count = pdf.getRoot().getKey("/Pages").getKey("/Count");
            *declaredPages = count.isInteger() ? count.getIntValue() : -1;
            result->pages = static_cast<int>(pdf.getAllPages().size());
        }
        if (result->pages == 0)
        {
            damaged();
            return;
        }
        if (findRewriteLosses)
            result->losses = FindRewriteLosses(pdf);
        try
        {
            result->hasPageLabels = pdf.getRoot().getKey("/PageLabels").isDictionary();
        }
        catch (const std::exception&)
        {
            result->hasPageLabels = false;
        }
    }
    catch (const QPDFExc& e)
    {
        if (e.getErrorCode() == qpdf_e_password)
        {
            result->problem = InputProblem::NeedsPassword;
            result->pages = -1;
        }
        else
        {
            damaged();
        }
    }
    catch (const std::exception&)
    {
        damaged();
    }
}

/// A cheap look before libqpdf is asked to open a file without a header: the end of the
/// file or its first kilobyte must show PDF syntax, so that no large file of another kind
/// is scanned for objects.
bool LooksLikeHeaderlessPdf(int fd, const std::string& head, const struct stat& info)
{
    if (head.empty())
        return false;
    if (head.find(" obj") != std::string::npos)
        return true;
    std::string tail(HeaderWindow, '\0');
    const off_t start = info.st_size > off_t(HeaderWindow) ? info.st_size - off_t(HeaderWindow) : 0;
    const ssize_t n = pread(fd, &tail[0], tail.size(), start);
    if (n <= 0)
        return false;
    tail.resize(static_cast<size_t>(n));
    return tail.find("startxref") != std::string::npos || tail.find("%%EOF") != std::string::npos;
}

/// Inspects a file without a PDF header as libqpdf reads it; true, with `result` filled
/// in, when it opens and finds every page its page tree declares (a repair that lost
/// pages does not count). Takes over `fd` either way.
bool InspectHeaderlessPdf(int fd, const std::string& name, bool findRewriteLosses, const std::atomic<bool>* abandoned,
                          InputInspection* result)
{
    InputInspection pdf = *result;
    long long declared = -1;
    InspectPdf(fd, name, findRewriteLosses, abandoned, &pdf, &declared);
    const bool opened = pdf.problem == InputProblem::NeedsPassword
                        || (pdf.problem == InputProblem::None && !pdf.damaged && pdf.pages == declared);
    if (!opened)
        return false;
    pdf.kind = InputKind::Pdf;
    pdf.headerMissing = true;
    *result = pdf;
    return true;
}
} // namespace

wxString ShownPath(const wxString& path)
{
    if (path.length() <= MaxShownPathLength)
        return path;
    const size_t half = MaxShownPathLength / 2;
    return path.Left(half) + wxString::FromUTF8("\xE2\x80\xA6") + path.Right(half);
}

/// Pages of a PDF as Ghostscript will find them. Walking the page tree parses every page
/// object, which costs several times more than opening the file; a flat tree whose /Count
/// agrees with its number of kids is taken at its word, anything else is walked.
int CountPdfPages(QPDF& pdf)
{
    QPDFObjectHandle pages = pdf.getRoot().getKey("/Pages");
    QPDFObjectHandle kids = pages.getKey("/Kids");
    QPDFObjectHandle count = pages.getKey("/Count");
    if (kids.isArray() && count.isInteger() && kids.getArrayNItems() > 0
        && count.getIntValue() == kids.getArrayNItems())
        return kids.getArrayNItems();
    return static_cast<int>(pdf.getAllPages().size());
}

InputInspection InspectInput(const wxString& path, bool findRewriteLosses, const std::atomic<bool>* abandoned)
{
    InputInspection result;
    const std::string name = FileNameBytes(path);
    if (name.empty())
    {
        result.problem = path.empty() ? InputProblem::Missing : InputProblem::Unreadable;
        return result;
    }

    struct stat info;
    if (stat(name.c_str(), &info) != 0)
    {
        result.problem = errno == ENOENT || errno == ENOTDIR ? InputProblem::Missing : InputProblem::Unreadable;
        return result;
    }
    if (!S_ISREG(info.st_mode))
    {
        result.problem = InputProblem::NotRegularFile;
        return result;
    }

    // Non-blocking, and checked again after opening, in case a FIFO took the file's place.
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        result.problem = errno == ENOENT                      ? InputProblem::Missing
                         : errno == EMFILE || errno == ENFILE ? InputProblem::TooManyOpenFiles
                                                              : InputProblem::Unreadable;
        return result;
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        result.problem = InputProblem::NotRegularFile;
        return result;
    }
    result.stamp = StampOf(info);

    std::string head(HeaderWindow, '\0');
    size_t got = 0;
    while (got < head.size())
    {
        const ssize_t n = read(fd, &head[got], head.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            close(fd);
            result.problem = InputProblem::Unreadable;
            return result;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    head.resize(got);

    result.kind = KindFromHeader(head, name);
    switch (result.kind)
    {
    case InputKind::Pdf:
        InspectPdf(fd, name, findRewriteLosses, abandoned, &result);
        break;
    case InputKind::PostScript:
        close(fd);
        break;
    case InputKind::Unknown:
        // libqpdf reads some PDFs whose header is gone; the copy method can take them.
        if (!LooksLikeHeaderlessPdf(fd, head, info))
            close(fd);
        else if (InspectHeaderlessPdf(fd, name, findRewriteLosses, abandoned, &result))
            break;
        result.problem = InputProblem::NotPdfOrPostScript;
        break;
    }
    return result;
}

wxString InputProblemText(InputProblem problem)
{
    switch (problem)
    {
    case InputProblem::Missing:
        return _("can no longer be found");
    case InputProblem::NotRegularFile:
        return _("is not a regular file");
    case InputProblem::Unreadable:
        return _("cannot be read");
    case InputProblem::NeedsPassword:
        return _("needs a password");
    case InputProblem::Damaged:
        return _("is damaged");
    case InputProblem::NotPdfOrPostScript:
        return _("is not a PDF or PostScript file");
    case InputProblem::TooManyOpenFiles:
        return _("cannot be opened: too many files are open at once");
    case InputProblem::NoPdfHeader:
        return _("has no PDF header, which Ghostscript needs; copying the pages unchanged can merge it");
    case InputProblem::None:
        break;
    }
    return wxString();
}

wxString InputProblemsReport(const wxArrayString& paths, const std::vector<InputInspection>& inspections)
{
    wxString lines;
    size_t bad = 0;
    const size_t count = std::min(paths.size(), inspections.size());
    for (size_t i = 0; i < count; ++i)
    {
        if (inspections[i].problem == InputProblem::None)
            continue;
        if (++bad <= ListedBadInputs)
            // TRANSLATORS: a file's full path, then why it cannot be merged, such as "needs a password"
            lines += wxString::Format(_("\"%s\" %s"), ShownPath(paths[i]), InputProblemText(inspections[i].problem))
                     + "\n";
    }
    if (bad == 0)
        return wxString();

    wxString report = _("These files cannot be merged:") + "\n\n" + lines;
    if (bad > ListedBadInputs)
        report += "\n" + wxString::Format(_("Files not listed: %d"), static_cast<int>(bad - ListedBadInputs));
    report.Trim();
    if (std::any_of(inspections.begin(), inspections.begin() + count,
                    [](const InputInspection& i) { return i.problem == InputProblem::TooManyOpenFiles; }))
        report += "\n\n" + DescriptorLimitText();
    return report;
}
