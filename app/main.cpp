// The program's entry point: creates and runs the application object.
#include <wx/debug.h>
#include <wx/init.h>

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
    wxApp::SetInstance(new PDFQuormerApp);
    return wxEntry(argc, argv);
}
