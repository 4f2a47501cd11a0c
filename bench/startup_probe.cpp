// The program as it starts for a user, ended at its first paint, for timing start-up
// against a minimal frame (startup_compare.cpp).
#include <wx/init.h>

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
    wxApp::SetInstance(new ProbeApp);
    return wxEntry(argc, argv);
}
