// The main window's viewer and file manager: the desktop's applications for the merged document.
#include "frame/main_frame.h"

#include <wx/intl.h>

#include "core/desktop_launch.h"
#include "controls/error_box.h"

// True only when the application started; each other outcome shows one error box before returning
// false.
bool PDFQuormerFrame::OpenInViewer(const wxString& path)
{
    const LaunchResult result = OpenInDefaultApplication(path);
    switch (result.outcome)
    {
    case LaunchOutcome::Started:
        return true;
    case LaunchOutcome::UnknownType:
    {
        // The folders go first, so a dot in "/out.d/merged" is not taken for the start of an
        // extension.
        const wxString name = path.AfterLast('/');
        // AfterLast returns the whole string when the dot is absent, hence the test: "merged"
        // gives an empty extension.
        const wxString extension = name.Contains(".") ? name.AfterLast('.') : wxString();
        ShowCentredErrorBox(_("Impossible to determine the file type for extension ") + extension);
        return false;
    }
    case LaunchOutcome::NoApplication:
        ShowCentredErrorBox(_("Unable to retrieve command information") + "\n"
                            + _("No application is set to open PDF files."));
        return false;
    case LaunchOutcome::Failed:
        break;
    }
    ShowCentredErrorBox(_("Unable to retrieve command information"), result.error);
    return false;
}

void PDFQuormerFrame::ShowInFolder(const wxString& path)
{
    // The callback captures nothing, so it does not depend on this frame still existing when it
    // runs.
    ShowInFileManager(path, [](const LaunchResult& result) {
        if (!result.Started())
            ShowCentredErrorBox(_("The folder could not be shown."), result.error);
    });
}
