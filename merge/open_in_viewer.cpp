#include "frame/main_frame.h"

bool PDFQuormerFrame::OpenInViewer(const wxString&)
{
    // TODO(viewer): not built yet.
    return false;
}
