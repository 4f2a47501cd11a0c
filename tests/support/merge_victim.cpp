// The real program, started on the files named on its command line, that starts an
// encrypted merge at once: a test kills it mid-run and looks at what is left.
//   VICTIM_PASSWORD=<open password> merge_victim <input>...
#include <wx/app.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/utils.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "document/security.h"
#include "frame/ids.h"
#include "frame/main_frame.h"

namespace
{
/// Agrees to replace the old result, as a user would.
class AnswerYes : public wxModalDialogHook
{
protected:
    int Enter(wxDialog*) override { return wxID_YES; }
    void Exit(wxDialog*) override {}
};

class VictimApp : public PDFQuormerApp
{
public:
    bool OnInit() override
    {
        wxString password;
        wxGetEnv("VICTIM_PASSWORD", &password);
        // VICTIM_SHOW_BOXES=1 leaves the boxes to a person (for screenshots).
        if (!wxGetEnv("VICTIM_SHOW_BOXES", nullptr))
            m_answer.Register();
        if (!PDFQuormerApp::OnInit())
            return false;
        auto* frame = wxDynamicCast(GetTopWindow(), PDFQuormerFrame);
        frame->GetSecurity().level = SecurityLevel::Bits128;
        frame->GetSecurity().openPassword = password;
        frame->GetSecurity().permissionsPassword = password + "-owner";
        frame->ShowSecurityStatus();
        CallAfter([frame] {
            wxCommandEvent quorm(wxEVT_MENU, ID_QUORM);
            quorm.SetEventObject(frame);
            frame->ProcessWindowEvent(quorm);
        });
        return true;
    }

private:
    AnswerYes m_answer;
};
} // namespace

int main(int argc, char** argv)
{
    auto* app = new VictimApp;
    app->SetArguments(std::vector<std::string>(argv, argv + argc));
    wxApp::SetInstance(app);
    int libraryArgc = argc > 0 ? 1 : 0;
    return wxEntry(libraryArgc, argv);
}
