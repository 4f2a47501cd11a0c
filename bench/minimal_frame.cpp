// wxWidgets' minimal frame (a menu bar, a status bar, nothing else), built against the
// same library as the program, for timing start-up against (startup_compare.cpp).
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include "bench/first_paint.h"

class MinimalApp : public wxApp
{
public:
    bool OnInit() override
    {
        static FirstPaintExit exitAtPaint;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Minimal wxWidgets App", wxPoint(50, 50), wxSize(700, 500));
        auto* file = new wxMenu;
        file->Append(wxID_EXIT, "E&xit\tAlt-X", "Quit this program");
        auto* help = new wxMenu;
        help->Append(wxID_ABOUT, "&About\tF1", "Show about dialog");
        auto* menus = new wxMenuBar;
        menus->Append(file, "&File");
        menus->Append(help, "&Help");
        frame->SetMenuBar(menus);
        frame->CreateStatusBar(2);
        frame->SetStatusText("Welcome to wxWidgets!");
        frame->Show(true);
        return true;
    }
};

wxIMPLEMENT_APP(MinimalApp);
