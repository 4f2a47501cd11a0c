// The program's entry point: creates and runs the application object.
#include <wx/debug.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app.h"
#include "core/assert_log.h"
#include "merge/inspection_pool.h"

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
    const int status = wxEntry(libraryArgc, argv);
    // A file's read that was abandoned at the window's close ends within moments; one
    // that does not must neither hold up the end nor meet libqpdf's static objects
    // being destroyed under it.
    if (!InspectionPool::AllThreadsEnded(std::chrono::milliseconds(500)))
    {
        fflush(nullptr);
        _exit(status);
    }
    return status;
}
