// The application object: start-up with the stored or a newly chosen language, and stop signals.
#include "app/app.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <csignal>

#include <glib-unix.h>

#include "controls/after_first_paint.h"
#include "controls/error_box.h"
#include "core/catalog.h"
#include "core/ini_temp_sweep.h"
#include "core/languages.h"
#include "core/settings.h"
#include "dialogs/language_choice.h"
#include "frame/main_frame.h"
#include "merge/source_files.h"
#include "process/private_folder.h"
#include "core/posix_io.h"

wxIMPLEMENT_APP_NO_MAIN(PDFQuormerApp);

namespace
{
constexpr int DefaultFramePosition = 50;

/// A request to stop from outside (logout, kill, Ctrl+C in a terminal) ends a running
/// merge cleanly and closes the window the usual way, so the geometry is stored.
gboolean OnStopSignal(gpointer)
{
    if (auto* frame = wxDynamicCast(wxTheApp->GetTopWindow(), PDFQuormerFrame))
        frame->ShutDown();
    else
        wxTheApp->ExitMainLoop();
    // The closed window goes, and the loop ends, when the application is next idle; an
    // idle window would wait for a mouse or keyboard event first.
    wxTheApp->WakeUpIdle();
    return G_SOURCE_CONTINUE;
}
} // namespace

PDFQuormerApp::PDFQuormerApp() = default;

PDFQuormerApp::~PDFQuormerApp() = default;

bool PDFQuormerApp::OnInit()
{
    // The base class is not called: there are no options, every argument names a file.
    RegisterCustomLanguages();
    ExposeBoxesToScreenReaders();

    wxLogNull noLog;
    Settings settings(SettingsKeys::MainFrameGroup);
    const long x = settings.ReadInteger(SettingsKeys::X, DefaultFramePosition);
    const long y = settings.ReadInteger(SettingsKeys::Y, DefaultFramePosition);
    const long w = settings.ReadInteger(SettingsKeys::Width, -1);
    const long h = settings.ReadInteger(SettingsKeys::Height, -1);
    const long langId = settings.ReadInteger(SettingsKeys::LangID, NoStoredLanguage);

    if (langId == NoStoredLanguage)
        ChooseFirstLanguage();
    else
        ApplyStoredLanguage(langId);
    AddProgramCatalog();

    auto* frame = new PDFQuormerFrame(_("ZAD Uzodave"), wxPoint(x, y), wxSize(w, h));
    // Files the desktop's "Open with" or a shell hands over, filtered like a drop.
    frame->AddOfferedFiles(CommandLineFiles(ArgumentsAsFileNames(m_arguments), wxFileName::GetCwd()));
    frame->Show(true);
    SetTopWindow(frame);
    // A run of an earlier instance that was killed may have left its private folder, or
    // a settings write its temporary file; the window need not wait for the sweep.
    AfterFirstPaint(frame, [] {
        SweepStalePrivateFolders();
        SweepStaleIniTemps(FileNameBytes(SettingsFilePath()));
    });
    // Handled on the event loop, which GLib wakes for the signal.
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        g_unix_signal_add(signal, OnStopSignal, nullptr);
    return true;
}

void PDFQuormerApp::ApplyStoredLanguage(long storedCode)
{
    if (m_localeInitialised)
        return;
    const int language = LanguageFromStoredCode(storedCode);
    if (language == wxLANGUAGE_UNKNOWN)
        return;
    m_localeInitialised = true;
    // Without the system locale for this language (often the case) Init fails,
    // but the catalog language is still set, which is all the interface needs.
    wxLogNull noLog;
    m_locale.Init(language, wxLOCALE_DONT_LOAD_DEFAULT);
}

void PDFQuormerApp::AddProgramCatalog()
{
    wxLogNull noLog;
    if (!m_localeInitialised)
        return;
    UseLanguagesFolderCatalogs();
    m_locale.AddCatalog(CatalogName);
}

void PDFQuormerApp::ChooseFirstLanguage()
{
    // At the first start the choice takes effect at once.
    const long chosen = AskLanguage(nullptr);
    if (chosen == NoStoredLanguage)
        return;
    StoreLanguage(chosen);
    ApplyStoredLanguage(chosen);
}
