#include "frame/drop_target.h"

#include "frame/main_frame.h"
#include "frame/source_files.h"

bool PDFQuormerDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames)
{
    wxArrayString accepted;
    for (const auto& path : filenames)
    {
        if (IsDroppableSource(path))
            accepted.Add(path);
    }
    m_frame->AddSourceFiles(accepted);
    return true;
}
