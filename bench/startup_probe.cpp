// The program as it starts for a user, ended at its first paint, for timing start-up
// against a minimal frame (startup_compare.cpp).
#include <wx/init.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "bench/first_paint.h"

class ProbeApp : public PDFQuormerApp
{
public:
    bool OnInit() override
    {
        static FirstPaintExit exitAtPaint;
        return PDFQuormerApp::OnInit();
    }
};

int main(int argc, char** argv)
{
    // As the program's own entry point starts it.
    auto* app = new ProbeApp;
    app->SetArguments(std::vector<std::string>(argv, argv + argc));
    wxApp::SetInstance(app);
    int libraryArgc = argc > 0 ? 1 : 0;
    return wxEntry(libraryArgc, argv);
}
