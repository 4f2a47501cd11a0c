// The main window's status bar.
#pragma once

#include <wx/statusbr.h>

/// The main window's status bar: field 0 for progress and general texts, field 1 for
/// the security state. Each field is as wide as its text needs, the window never gets
/// narrower than both texts together, and both texts reach assistive technology. After a
/// merge its tooltip and description also name the document made.
class PDFQuormerStatusBar : public wxStatusBar
{
public:
    explicit PDFQuormerStatusBar(wxWindow* parent);

    /// Width of the bar that shows both texts whole.
    int RequiredWidth() const;
    /// Sizes the fields to their texts and keeps the frame at least as wide as they need.
    void FitTexts();
    /// Names the document a merge made in the tooltip and the description; empty forgets it.
    void SetResultText(const wxString& text);

protected:
    void DoUpdateStatusText(int field) override;

private:
    int FieldWidth(int field) const;
    void UpdateAccessible(int changedField);

    wxString m_result;
};
