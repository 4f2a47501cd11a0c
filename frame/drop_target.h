#pragma once

#include <wx/dnd.h>

class PDFQuormerFrame;

/// Accepts files dropped anywhere on the main window; PDF and PostScript files join the list.
class PDFQuormerDropTarget : public wxFileDropTarget
{
public:
    explicit PDFQuormerDropTarget(PDFQuormerFrame* frame) : m_frame(frame) {}

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;

private:
    PDFQuormerFrame* m_frame;
};
