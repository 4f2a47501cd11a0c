#include "frame/main_frame.h"

void PDFQuormerFrame::OnDocumentSecurity(wxCommandEvent&)
{
    // TODO(dialogs): not built yet.
}
