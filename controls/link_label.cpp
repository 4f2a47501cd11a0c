// The link label: drawing, mouse and keys, the browser and the Copy menu.
#include "controls/link_label.h"

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/gdicmn.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "controls/link_colours.h"
#include "core/desktop_launch.h"

#include <gtk/gtk.h>

namespace
{
// Room around the text for the focus ring.
constexpr int FocusMargin = 2;
} // namespace

wxBEGIN_EVENT_TABLE(LinkLabel, wxGenericStaticText)
    EVT_MOUSE_EVENTS(LinkLabel::OnMouse)
    EVT_KEY_DOWN(LinkLabel::OnKeyDown)
    EVT_SET_FOCUS(LinkLabel::OnFocusChanged)
    EVT_KILL_FOCUS(LinkLabel::OnFocusChanged)
    EVT_MENU(LinkLabel::ID_COPY, LinkLabel::OnCopy)
wxEND_EVENT_TABLE()

LinkLabel::LinkLabel(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size,
                     long style, const wxString& name, const wxString& url)
    : wxGenericStaticText(parent, id, label, pos, size, style, name), m_address(url.empty() ? label : url),
      m_normalColour(wxTheColourDatabase->Find("BLUE")), m_visitedColour(wxTheColourDatabase->Find("VIOLET")),
      m_hoverColour(wxTheColourDatabase->Find("BLUE")), m_linkCursor(wxCURSOR_HAND)
{
    SetToolTip(m_address);
    // The widget was made while this was still a plain label, which the toolkit keeps
    // out of GTK's focus chain: let the focus, and Tab, reach it.
    GtkWidget* widget = GetHandle();
    gtk_widget_set_can_focus(widget, TRUE);
    // Both the signal and the user data must match, so only this object's own "focus" handlers go
    // and those of others stay connected.
    g_signal_handlers_disconnect_matched(widget, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
                                         g_signal_lookup("focus", GTK_TYPE_WIDGET), 0, nullptr, nullptr, this);
    // The base class binds its painter at run time, and the latest bound runs first.
    Bind(wxEVT_PAINT, &LinkLabel::OnPaint, this);
    UpdateAccessible();
    // Needs the state colours from the initializer list; it gives the label its link colour and
    // underline before the first painting.
    ApplyLinkStyle(true);
}

// The accessible name has to follow the shown text. The address does not: a link made without a
// url keeps opening its first label.
void LinkLabel::SetLabel(const wxString& label)
{
    wxGenericStaticText::SetLabel(label);
    UpdateAccessible();
}

void LinkLabel::UpdateAccessible()
{
    // wx's accessibility layer exists on Windows only; GTK's is reached through the widget.
    AtkObject* accessible = gtk_widget_get_accessible(GetHandle());
    if (!accessible)
        return;
    atk_object_set_role(accessible, ATK_ROLE_LINK);
    atk_object_set_name(accessible, GetLabel().utf8_str());
    atk_object_set_description(accessible, m_address.utf8_str());
}

wxSize LinkLabel::DoGetBestClientSize() const
{
    // The margin counts on both sides: a text of 100 by 16 asks for 104 by 20, and OnPaint draws
    // it from (2, 2).
    return wxGenericStaticText::DoGetBestClientSize() + wxSize(2 * FocusMargin, 2 * FocusMargin);
}

// Takes the unadjusted state colour and fits it to the background of this moment; after a
// background change the colour is only right again once this has run anew.
void LinkLabel::ShowColour(const wxColour& colour)
{
    SetForegroundColour(ReadableLinkColour(colour, GetBackgroundColour()));
}

LinkLabel::~LinkLabel() = default;

// Only stores the colours; the label shows them at the next change of state or ApplyLinkStyle.
void LinkLabel::SetStateColours(const wxColour& normal, const wxColour& visited, const wxColour& hover)
{
    m_normalColour = normal;
    m_visitedColour = visited;
    m_hoverColour = hover;
}

// Starts from the label's current font, which ApplyLinkStyle then replaces with the result.
// Repeating that is harmless, as underline and weight are set, not increased.
wxFont LinkLabel::LinkFont() const
{
    wxFont font = GetFont();
    font.SetUnderlined(true);
    if (m_bold)
        font.SetWeight(wxFONTWEIGHT_BOLD);
    return font;
}

// Brings back the look without the pointer: the visited colour once a launch has succeeded, else
// the normal one.
void LinkLabel::ApplyLinkStyle(bool eraseBackground)
{
    ShowColour(m_visited ? m_visitedColour : m_normalColour);
    SetFont(LinkFont());
    Refresh(eraseBackground);
}

void LinkLabel::OnMouse(wxMouseEvent& event)
{
    event.Skip();
    // Moving means motion without a button held; it changes nothing here, so these frequent events
    // end early.
    if (event.Moving())
        return;

    if (event.Entering())
    {
        SetCursor(m_linkCursor);
        if (m_hoverEffect)
        {
            // Sets the hover colour directly, since ApplyLinkStyle knows only the visited and
            // normal ones; leaving the label undoes it.
            ShowColour(m_hoverColour);
            SetFont(LinkFont());
            Refresh(true);
        }
        return;
    }
    if (event.Leaving())
    {
        SetCursor(wxNullCursor);
        if (m_hoverEffect)
            ApplyLinkStyle(true);
        return;
    }

    // GTK sends the release to the pressed window even when the pointer has left it.
    if (event.LeftUp() && GetClientRect().Contains(event.GetPosition()))
        Activate();
    if (event.RightUp())
    {
        wxMenu menu(wxString(), wxMENU_TEAROFF);
        menu.Append(ID_COPY, _("Copy"), wxString());
        // PopupMenu returns only after the menu has closed, so the menu may live on the stack. Its
        // choice arrives at OnCopy through the event table.
        PopupMenu(&menu, event.GetPosition());
    }
}

// Shared by mouse and keys. The visited mark is never taken back, and it shows only when
// ApplyLinkStyle runs next, such as when the pointer leaves a label with the hover effect.
void LinkLabel::Activate()
{
    if (LaunchBrowser(m_address))
        m_visited = true;
    else
        ReportLaunchError(_("Error loading the web browser.\nA default web browser may not be installed or "
                            "properly setup.\n\nRight 'click' on link and left click on \"Copy\".\nPaste "
                            "location into the address bar of your browser."));
}

void LinkLabel::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_SPACE:
        Activate();
        break;
    default:
        // Keys other than Enter and Space must go on, or Tab could no longer move the focus away.
        event.Skip();
    }
}

void LinkLabel::OnFocusChanged(wxFocusEvent& event)
{
    event.Skip();
    // OnPaint draws the focus ring only while the label has the focus, so gaining and losing it
    // both need a repaint.
    Refresh();
}

void LinkLabel::OnPaint(wxPaintEvent&)
{
    // The event is not skipped, so the base class's painter, bound earlier, does not run and draw
    // the text a second time without the margin.
    wxPaintDC dc(this);
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    dc.DrawText(GetLabel(), FocusMargin, FocusMargin);
    if (HasFocus())
        wxRendererNative::Get().DrawFocusRect(this, dc, GetClientRect());
}

void LinkLabel::OnCopy(wxCommandEvent&)
{
    // Selects the ordinary clipboard that Paste reads, not the X11 primary selection of the middle
    // mouse button.
    wxTheClipboard->UsePrimarySelection(false);
    if (!wxTheClipboard->Open())
        return;
    // The clipboard takes ownership of the data object, so it must not be deleted here. What is
    // copied is the address, even where the label shows another text.
    wxTheClipboard->SetData(new wxTextDataObject(m_address));
    wxTheClipboard->Close();
}

// When this returns false, the user has already been shown a message about the failure.
bool LaunchBrowser(const wxString& address)
{
    if (OpenWebAddress(address).Started())
        return true;
    ReportLaunchError(_("Unable to launch default browser."));
    return false;
}

void ReportLaunchError(const wxString& message)
{
    wxMessageBox(message, _("Hyperlink Error"), wxOK | wxICON_ERROR | wxCENTRE);
}
