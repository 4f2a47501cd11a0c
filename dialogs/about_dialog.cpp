#include "frame/main_frame.h"

void PDFQuormerFrame::OnAbout(wxCommandEvent&)
{
    // TODO(about): not built yet.
}
