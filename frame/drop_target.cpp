// Files dropped on the main window, and what a drag of list rows carries.
#include "frame/drop_target.h"

#include <wx/utils.h>

#include "frame/main_frame.h"

namespace
{
const char EntriesFormat[] = "application/x-pdfquormer-entries";

wxString ThisProcess()
{
    return wxString::Format("%lu", wxGetProcessId());
}
} // namespace

bool PDFQuormerDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames)
{
    m_frame->AddOfferedFiles(filenames);
    return true;
}

SourceEntriesData::SourceEntriesData() : wxCustomDataObject(wxDataFormat(EntriesFormat))
{
    // The bytes belong to the string: it must outlive them.
    const wxString id = ThisProcess();
    const wxScopedCharBuffer bytes = id.utf8_str();
    SetData(bytes.length(), bytes.data());
}

bool SourceEntriesData::IsFromThisProcess() const
{
    const wxString received = wxString::FromUTF8(static_cast<const char*>(GetData()), GetSize());
    return received == ThisProcess();
}
