// Files dropped on the main window, and what a drag of list rows carries.
#pragma once

#include <wx/dnd.h>

class PDFQuormerFrame;

/// Accepts files dropped anywhere on the main window outside the list; PDF and PostScript
/// files join the end of the list, the others are skipped with a word.
class PDFQuormerDropTarget : public wxFileDropTarget
{
public:
    explicit PDFQuormerDropTarget(PDFQuormerFrame* frame) : m_frame(frame) {}

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;

private:
    PDFQuormerFrame* m_frame;
};

/// What a drag of list rows carries: the dragging process's id, so that only this
/// program's own list takes it as a move of its selection.
class SourceEntriesData : public wxCustomDataObject
{
public:
    SourceEntriesData();
    /// Whether the data came from a drag inside this process.
    bool IsFromThisProcess() const;
};
