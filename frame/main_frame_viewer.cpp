// The main window's viewer: the desktop's default application for the merged document.
#include "frame/main_frame.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mimetype.h>

#include <memory>

#include "core/desktop_apps.h"
#include "controls/error_box.h"

namespace
{

// Stands for the file while the file type's open command is split, so that nothing in
// the real path (blanks, quotes, "$") is ever read as part of the command.
const char FileStandIn[] = "PDFQuormerFileStandIn";

/// Arguments that open the file: the desktop's default application for its type, or
/// else the file type's own open command; empty when there is neither.
wxArrayString ViewerArguments(const wxFileType& fileType, const wxString& path)
{
    wxString mimeType;
    if (fileType.GetMimeType(&mimeType) && !mimeType.empty())
    {
        const wxString exec = DefaultApplicationExec(mimeType);
        if (!exec.empty())
            return ExpandExecLine(exec, path);
    }

    wxString command;
    if (!fileType.GetOpenCommand(&command, wxFileType::MessageParameters(FileStandIn, "")))
        return wxArrayString();
    // The command is split by the Exec line's rules, with the stand-in turned into its
    // file code; its own percent signs are literal.
    command.Replace("%", "%%");
    command.Replace(FileStandIn, "%f");
    return ExpandExecLine(command, path);
}

} // namespace

bool PDFQuormerFrame::OpenInViewer(const wxString& path)
{
    const wxString name = path.AfterLast('/');
    const wxString extension = name.Contains(".") ? name.AfterLast('.') : wxString();

    wxArrayString argv;
    {
        wxLogNull noLog;
        std::unique_ptr<wxFileType> fileType(
            extension.empty() ? nullptr : wxTheMimeTypesManager->GetFileTypeFromExtension(extension));
        if (!fileType)
        {
            ShowCentredErrorBox(_("Impossible to determine the file type for extension ") + extension);
            return false;
        }
        argv = ViewerArguments(*fileType, path);
    }
    // A command whose program is gone is no command: started, it would fail unseen.
    if (argv.empty() || !IsProgramInstalled(argv[0]))
    {
        ShowCentredErrorBox(_("Unable to retrieve command information"));
        return false;
    }
    return StartDetached(argv);
}
