#pragma once

#include <wx/dnd.h>

class PDFQuormerFrame;
class PDFQuormerListBox;
class wxFileDataObject;

/// Accepts files dropped anywhere on the main window outside the list; PDF and PostScript
/// files join the end of the list.
class PDFQuormerDropTarget : public wxFileDropTarget
{
public:
    explicit PDFQuormerDropTarget(PDFQuormerFrame* frame) : m_frame(frame) {}

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;

private:
    PDFQuormerFrame* m_frame;
};

/// What a drag of list entries carries: the dragging process's id, so that only this
/// program's own list takes it as a move of its selection.
class SourceEntriesData : public wxCustomDataObject
{
public:
    SourceEntriesData();
    /// Whether the data came from a drag inside this process.
    bool IsFromThisProcess() const;
};

/// The list's own drop site: shows where a drop would land, moves dragged entries there
/// and inserts files dropped from a file manager there.
class SourceListDropTarget : public wxDropTarget
{
public:
    explicit SourceListDropTarget(PDFQuormerListBox* list);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

    /// Files dropped at (x, y) of the rows' window: PDF and PostScript ones go in there.
    wxDragResult DropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames);
    /// The list's selection dropped at (x, y) of the rows' window moves there.
    wxDragResult DropEntries(wxCoord x, wxCoord y);

private:
    PDFQuormerListBox* m_list;
    wxDataObjectComposite* m_data;
    SourceEntriesData* m_entries;
    wxFileDataObject* m_files;
};
