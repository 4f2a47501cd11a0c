// The main window's status bar, wide enough for its texts.
#include "frame/status_bar.h"

#include <wx/toplevel.h>

#include <algorithm>

#include <gtk/gtk.h>

namespace
{
constexpr int FieldCount = 2;
// Room for the field's borders and the left margin the text is drawn at, on both sides.
constexpr int FieldPadding = 16;
} // namespace

PDFQuormerStatusBar::PDFQuormerStatusBar(wxWindow* parent) : wxStatusBar(parent, wxID_ANY, 0)
{
    SetFieldsCount(FieldCount);
    AtkObject* accessible = gtk_widget_get_accessible(GetHandle());
    if (accessible)
        atk_object_set_role(accessible, ATK_ROLE_STATUSBAR);
}

int PDFQuormerStatusBar::FieldWidth(int field) const
{
    return GetTextExtent(GetStatusText(field)).x + FieldPadding;
}

int PDFQuormerStatusBar::RequiredWidth() const
{
    int width = 0;
    for (int field = 0; field < GetFieldsCount(); ++field)
        width += FieldWidth(field);
    return width;
}

void PDFQuormerStatusBar::FitTexts()
{
    // The security field keeps its own width; the first takes the rest.
    const int widths[FieldCount] = {-1, FieldWidth(1)};
    SetStatusWidths(FieldCount, widths);

    auto* frame = wxDynamicCast(GetParent(), wxTopLevelWindow);
    if (!frame)
        return;
    const int decoration = frame->GetSize().x - frame->GetClientSize().x;
    const int needed = RequiredWidth() + std::max(0, decoration);
    wxSize minSize = frame->GetMinSize();
    if (minSize.x < needed)
    {
        minSize.x = needed;
        frame->SetMinSize(minSize);
    }
    if (frame->GetSize().x < needed)
        frame->SetSize(needed, frame->GetSize().y);
}

void PDFQuormerStatusBar::DoUpdateStatusText(int field)
{
    if (GetFieldsCount() == FieldCount)
        FitTexts();
    wxStatusBar::DoUpdateStatusText(field);
    UpdateAccessible(field);
}

void PDFQuormerStatusBar::SetResultText(const wxString& text)
{
    m_result = text;
    SetToolTip(text);
    UpdateAccessible(0);
}

void PDFQuormerStatusBar::UpdateAccessible(int changedField)
{
    AtkObject* accessible = gtk_widget_get_accessible(GetHandle());
    if (!accessible)
        return;
    // The bar draws its texts itself, so nothing else tells a screen reader what they say.
    atk_object_set_name(accessible, GetStatusText(0).utf8_str());
    if (GetFieldsCount() > 1)
    {
        const wxString security = GetStatusText(1);
        atk_object_set_description(accessible, (m_result.empty() ? security : m_result + "\n" + security).utf8_str());
    }
    // Setting the name already notifies listeners; this also asks them to read the bar again.
    g_signal_emit_by_name(accessible, "visible-data-changed");
}
