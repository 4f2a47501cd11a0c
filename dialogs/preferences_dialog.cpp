#include "frame/main_frame.h"

void PDFQuormerFrame::OnPreferences(wxCommandEvent&)
{
    // TODO(dialogs): not built yet.
}
