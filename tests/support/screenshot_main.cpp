// Starts the program as a user would and photographs one of its windows for the README:
//   screenshot_tool main|about|preferences|security OUTPUT.png [FILE...]   (in a prepared folder, under X)
#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "frame/ids.h"

namespace
{

/// Saves what the window shows with ImageMagick's import.
bool Photograph(wxWindow* window, const wxString& output)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window->GetHandle()));
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        return false;
    const unsigned long xid = gdk_x11_window_get_xid(gdkWindow);
    return wxExecute(wxString::Format("import -window 0x%lx \"%s\"", xid, output), wxEXEC_SYNC) == 0;
}

/// Lets the window reach the screen and settle.
void Settle()
{
    for (int i = 0; i < 50; ++i)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(20);
    }
}

class ScreenshotApp : public PDFQuormerApp
{
public:
    bool OnInit() override
    {
        if (argc < 3)
            return false;
        m_mode = argv[1];
        m_output = argv[2];
        // The tool's own arguments are no files for the list; what follows them is.
        std::vector<std::string> kept;
        for (int i = 0; i < argc; ++i)
            if (i != 1 && i != 2)
                kept.emplace_back(argv[i].fn_str());
        SetArguments(std::move(kept));
        if (!PDFQuormerApp::OnInit())
            return false;
        CallAfter(&ScreenshotApp::Take);
        return true;
    }

    bool succeeded = false;

private:
    void Take()
    {
        wxWindow* frame = GetTopWindow();
        Settle();
        const std::pair<const char*, int> dialogs[] = {{"about", ID_ABOUT},
                                                       {"preferences", ID_PREFERENCES},
                                                       {"security", ID_SECURITY}};
        int dialogCommand = wxID_NONE;
        for (const auto& [mode, command] : dialogs)
            if (m_mode == mode)
                dialogCommand = command;
        if (dialogCommand != wxID_NONE)
        {
            // The dialog is modal: photograph it from a timer inside its own loop.
            wxTimer timer;
            timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
                Settle();
                for (wxWindow* window : wxTopLevelWindows)
                {
                    auto* dialog = dynamic_cast<wxDialog*>(window);
                    if (dialog && dialog->IsModal())
                    {
                        succeeded = Photograph(dialog, m_output);
                        dialog->EndModal(wxID_OK);
                    }
                }
            });
            timer.StartOnce(200);
            wxCommandEvent open(wxEVT_MENU, dialogCommand);
            frame->ProcessWindowEvent(open);
        }
        else
        {
            succeeded = Photograph(frame, m_output);
        }
        frame->Close(true);
    }

    wxString m_mode;
    wxString m_output;
};

} // namespace

int main(int argc, char** argv)
{
    auto* app = new ScreenshotApp;
    wxApp::SetInstance(app);
    const int status = wxEntry(argc, argv);
    return status;
}
