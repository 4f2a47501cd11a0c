// The Quorm command: checks, the Ghostscript run and its follow-ups.
#include "frame/main_frame.h"

void PDFQuormerFrame::OnQuorm(wxCommandEvent&)
{
    // TODO(merge): not built yet.
}
