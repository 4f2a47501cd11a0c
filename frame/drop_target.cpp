#include "frame/drop_target.h"

#include <wx/utils.h>

#include "frame/main_frame.h"
#include "frame/source_files.h"
#include "frame/source_list.h"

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
    m_frame->AddSourceFiles(DroppableSources(filenames));
    return true;
}

SourceEntriesData::SourceEntriesData() : wxCustomDataObject(wxDataFormat(EntriesFormat))
{
    const wxScopedCharBuffer id = ThisProcess().utf8_str();
    SetData(id.length(), id.data());
}

bool SourceEntriesData::IsFromThisProcess() const
{
    const wxString received = wxString::FromUTF8(static_cast<const char*>(GetData()), GetSize());
    return received == ThisProcess();
}

SourceListDropTarget::SourceListDropTarget(PDFQuormerListBox* list)
    : m_list(list), m_data(new wxDataObjectComposite), m_entries(new SourceEntriesData),
      m_files(new wxFileDataObject)
{
    m_data->Add(m_entries, true);
    m_data->Add(m_files);
    SetDataObject(m_data);
}

wxDragResult SourceListDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult def)
{
    return OnDragOver(x, y, def);
}

wxDragResult SourceListDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult def)
{
    m_list->ScrollNearEdge(wxPoint(x, y));
    m_list->ShowDropMarker(m_list->DropIndexAt(wxPoint(x, y)));
    // A file manager offered "move" would delete its files after the drop.
    return def == wxDragMove && GetMatchingPair() == m_entries->GetFormat() ? wxDragMove : wxDragCopy;
}

void SourceListDropTarget::OnLeave()
{
    m_list->HideDropMarker();
}

wxDragResult SourceListDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
    // While a merge runs the list is off: its files are the merge's.
    if (!m_list->IsEnabled() || !GetData())
    {
        m_list->HideDropMarker();
        return wxDragNone;
    }
    if (m_data->GetReceivedFormat() == m_entries->GetFormat())
        return m_entries->IsFromThisProcess() ? DropEntries(x, y) : wxDragNone;
    return DropFiles(x, y, m_files->GetFilenames());
}

wxDragResult SourceListDropTarget::DropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames)
{
    const size_t at = m_list->DropIndexAt(wxPoint(x, y));
    m_list->HideDropMarker();
    m_list->InsertFiles(at, DroppableSources(filenames));
    return wxDragCopy;
}

wxDragResult SourceListDropTarget::DropEntries(wxCoord x, wxCoord y)
{
    const size_t at = m_list->DropIndexAt(wxPoint(x, y));
    m_list->HideDropMarker();
    m_list->MoveSelectedTo(at);
    return wxDragMove;
}
