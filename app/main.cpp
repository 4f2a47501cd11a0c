// The program's entry point: creates and runs the application object.
#include <wx/debug.h>
#include <wx/init.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "core/assert_log.h"

int main(int argc, char** argv)
{
#ifdef NDEBUG
    // Users get no library assertion dialogs; developers' debug builds keep them.
    wxSetAssertHandler(LogAssertionAndContinue);
#endif
    // The application class is registered in app.cpp so that test programs can
    // create it too; the program's own entry point only creates and runs it.
    auto* app = new PDFQuormerApp;
    app->SetArguments(std::vector<std::string>(argv, argv + argc));
    wxApp::SetInstance(app);
    // Every argument names a file; the library sees none of them (see SetArguments).
    int libraryArgc = argc > 0 ? 1 : 0;
    return wxEntry(libraryArgc, argv);
}
