#include <wx/init.h>

#include "app/app.h"

int main(int argc, char** argv)
{
    // The application class is registered in app.cpp so that test programs can
    // create it too; the program's own entry point only creates and runs it.
    wxApp::SetInstance(new PDFQuormerApp);
    return wxEntry(argc, argv);
}
