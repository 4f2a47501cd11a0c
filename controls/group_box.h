// A group box whose title names its own group.
#pragma once

#include <wx/statbox.h>

/// A group box whose title is the label of the group itself. wxWidgets makes the title
/// the label of the next control outside the box (often the next group, or Save), which
/// a screen reader then announces as that control's label.
class GroupBox : public wxStaticBox
{
public:
    GroupBox(wxWindow* parent, wxWindowID id, const wxString& title);

protected:
    bool GTKWidgetNeedsMnemonic() const override { return false; }
};
