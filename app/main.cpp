// The application object itself is declared in app.cpp, so that the test programs
// can create it without this entry point.
#include <wx/app.h>

wxIMPLEMENT_WXWIN_MAIN
