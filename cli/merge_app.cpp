// The application object of pdfquormer-merge: the checks, one merge on a window-free event loop, and its end.
#include "cli/merge_app.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "cli/merge_arguments.h"
#include "cli/merge_preparation.h"
#include "cli/progress_line.h"
#include "cli/terminal_text.h"
#include "core/catalog.h"
#include "core/languages.h"
#include "core/product_info.h"
#include "merge/stored_preferences.h"

wxIMPLEMENT_APP_NO_MAIN(MergeApp);

namespace
{
/// Written to by the signal handler, read by the event loop.
int s_stopPipe[2] = {-1, -1};
volatile std::sig_atomic_t s_stopSignal = 0;
/// The signal that stopped a run that wrote nothing.
int s_endSignal = 0;

void OnSignal(int signal)
{
    const int saved = errno;
    if (!s_stopSignal)
        s_stopSignal = signal;
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(s_stopPipe[1], &byte, 1);
    errno = saved;
}

void CatchStopSignals()
{
    if (pipe2(s_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

class StopHandler : public wxEventLoopSourceHandler
{
public:
    explicit StopHandler(std::function<void()> stop) : m_stop(std::move(stop)) {}
    void OnReadWaiting() override
    {
        char bytes[64];
        while (read(s_stopPipe[0], bytes, sizeof bytes) > 0)
        {
        }
        m_stop();
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    std::function<void()> m_stop;
};

int TerminalWidth()
{
    struct winsize size = {};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col - 1 : 79;
}
} // namespace

MergeApp::MergeApp() = default;

MergeApp::~MergeApp() = default;

bool MergeApp::OnInit()
{
    // The base class is not called: the options are read by ReadMergeArguments.
    CatchStopSignals();
    UseTerminalEncoding();
    // The language comes from the environment (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG);
    // the catalogs are the window's, found the same way.
    wxLogNull noLog;
    RegisterCustomLanguages();
    wxTranslations::Set(new wxTranslations);
    UseLanguagesFolderCatalogs();
    wxTranslations::Get()->AddCatalog(CatalogName);
    return true;
}

int MergeApp::StopSignal()
{
    return s_endSignal;
}

int MergeApp::OnRun()
{
    m_status = Run();
    s_endSignal = m_status == ExitWritten ? 0 : int(s_stopSignal);
    return m_status;
}

int MergeApp::Run()
{
    std::vector<wxString> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    const MergeArguments parsed = ReadMergeArguments(arguments);
    if (parsed.help)
    {
        WriteText(stdout, MergeUsageText());
        return ExitWritten;
    }
    if (parsed.version)
    {
        WriteText(stdout, wxString::Format("pdfquormer-merge (%s) %s\n", ProductName, ProductVersion));
        return ExitWritten;
    }
    if (!parsed.error.empty())
    {
        Complain(parsed.error);
        WriteText(stderr, _("Try pdfquormer-merge --help for more information.") + "\n");
        return ExitUsage;
    }

    PreparedMerge prepared =
        PrepareMerge(parsed, ReadStoredPreferences(), wxFileName::GetCwd(), [] { return s_stopSignal != 0; });
    if (prepared.stopped)
        return ExitRefused;
    for (const wxString& refusal : prepared.refusals)
        Complain(refusal);
    if (!prepared.refusals.empty())
        return prepared.status;

    m_pages = prepared.pages;
    m_output = prepared.request.destination;
    m_showProgress = !parsed.quiet && isatty(STDERR_FILENO);
    m_job = std::make_unique<MergeJob>(static_cast<MergeListener&>(*this));
    m_job->Start(std::move(prepared.request));
    m_status = ExitRefused;
    MainLoop();
    m_job.reset();
    return m_status;
}

void MergeApp::OnEventLoopEnter(wxEventLoopBase* loop)
{
    if (s_stopPipe[0] >= 0 && !m_stopSource)
        m_stopSource = loop->AddSourceForFD(s_stopPipe[0], new StopHandler([this] { OnStop(); }), wxEVENT_SOURCE_INPUT);
    // A signal that came before the loop ran has written its byte: the source sees it now.
}

void MergeApp::OnEventLoopExit(wxEventLoopBase* loop)
{
    delete m_stopSource;
    m_stopSource = nullptr;
}

void MergeApp::OnStop()
{
    // The job ends Ghostscript's process group and removes its files before it reports.
    if (m_job && m_job->IsRunning())
        m_job->Cancel();
}

void MergeApp::OnMergeProgress(const MergeProgress& progress)
{
    if (!m_showProgress)
        return;
    WriteText(stderr, "\r" + ProgressLine(progress, m_pages, TerminalWidth()) + "\033[K");
    m_progressShown = true;
}

void MergeApp::ClearProgress()
{
    if (m_progressShown)
        WriteText(stderr, "\r\033[K");
    m_progressShown = false;
}

void MergeApp::OnMergeFinished(const MergeResult& result)
{
    ClearProgress();
    switch (result.end)
    {
    case MergeEnd::Completed:
        m_status = ExitWritten;
        break;
    case MergeEnd::CompletedWithReports:
        m_status = ExitWritten;
        Complain(result.report);
        break;
    case MergeEnd::Failed:
        m_status = ExitRefused;
        // TRANSLATORS: the output's full path, then why the merge failed
        Complain(wxString::Format(_("\"%s\" was not written: %s"), m_output, result.report));
        if (!result.details.empty())
            WriteText(stderr, result.details + (result.details.EndsWith("\n") ? "" : "\n"));
        break;
    case MergeEnd::Cancelled:
        m_status = ExitRefused;
        Complain(wxString::Format(_("Cancelled: \"%s\" was left as it was."), m_output));
        break;
    }
    ExitMainLoop();
}

LossyRewriteAnswer MergeApp::OnLossyRewrite(const wxString& report, bool canCopy)
{
    // Nobody is there to ask: the rewrite the user chose goes on, and the losses are told.
    ClearProgress();
    Complain(report);
    WriteText(stderr, _("Going on with Ghostscript's rewrite; --method copy keeps these parts.") + "\n");
    return LossyRewriteAnswer::RewriteAnyway;
}
