#include "controls/link_label.h"

#include <wx/clipbrd.h>
#include <wx/filename.h>
#include <wx/gdicmn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>


#include "core/desktop_apps.h"
#include "controls/browser_command.h"
#include "core/command_split.h"

wxBEGIN_EVENT_TABLE(LinkLabel, wxGenericStaticText)
    EVT_MOUSE_EVENTS(LinkLabel::OnMouse)
    EVT_MENU(LinkLabel::ID_COPY, LinkLabel::OnCopy)
wxEND_EVENT_TABLE()

LinkLabel::LinkLabel(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                     const wxSize& size, long style, const wxString& name, const wxString& url)
    : wxGenericStaticText(parent, id, label, pos, size, style, name),
      m_address(url.empty() ? label : url),
      m_normalColour(wxTheColourDatabase->Find("BLUE")),
      m_visitedColour(wxTheColourDatabase->Find("VIOLET")),
      m_hoverColour(wxTheColourDatabase->Find("BLUE")),
      m_linkCursor(wxCURSOR_HAND)
{
    SetToolTip(m_address);
    ApplyLinkStyle(true);
}

LinkLabel::~LinkLabel() = default;

void LinkLabel::SetStateColours(const wxColour& normal, const wxColour& visited, const wxColour& hover)
{
    m_normalColour = normal;
    m_visitedColour = visited;
    m_hoverColour = hover;
}

wxFont LinkLabel::LinkFont() const
{
    wxFont font = GetFont();
    font.SetUnderlined(true);
    if (m_bold)
        font.SetWeight(wxFONTWEIGHT_BOLD);
    return font;
}

void LinkLabel::ApplyLinkStyle(bool eraseBackground)
{
    SetForegroundColour(m_visited ? m_visitedColour : m_normalColour);
    SetFont(LinkFont());
    Refresh(eraseBackground);
}

void LinkLabel::OnMouse(wxMouseEvent& event)
{
    event.Skip();
    if (event.Moving())
        return;

    if (event.Entering())
    {
        SetCursor(m_linkCursor);
        if (m_hoverEffect)
        {
            SetForegroundColour(m_hoverColour);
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
    {
        if (LaunchBrowser(m_address))
            m_visited = true;
        else
            ReportLaunchError(
                _("Error loading the web browser.\nA default web browser may not be installed or "
                  "properly setup.\n\nRight 'click' on link and left click on \"Copy\".\nPaste "
                  "location into the address bar of your browser."));
    }
    if (event.RightUp())
    {
        wxMenu menu(wxString(), wxMENU_TEAROFF);
        menu.Append(ID_COPY, _("Copy"), wxString());
        PopupMenu(&menu, event.GetPosition());
    }
}

void LinkLabel::OnCopy(wxCommandEvent&)
{
    wxTheClipboard->UsePrimarySelection(false);
    if (!wxTheClipboard->Open())
        return;
    wxTheClipboard->SetData(new wxTextDataObject(m_address));
    wxTheClipboard->Close();
}

bool LaunchRegisteredBrowser(const wxString& address)
{
    const wxString command = BrowserCommandFromExec(DefaultApplicationExec("x-scheme-handler/http"));
    const wxArrayString args = SplitCommandLine(BrowserCommandLine(command, address));
    // A program that is not there would still get a process id, and fail unseen.
    if (args.empty() || !IsProgramInstalled(args[0]))
        return false;
    wxLogNull noLog;
    return StartDetached(args);
}

bool LaunchBrowser(const wxString& address)
{
    {
        // A refusal here is not the user's concern: the fallback follows.
        wxLogNull noLog;
        if (wxLaunchDefaultBrowser(address))
            return true;
    }
    if (LaunchRegisteredBrowser(address))
        return true;
    ReportLaunchError(_("Unable to launch default browser."));
    return false;
}

void ReportLaunchError(const wxString& message)
{
    wxMessageBox(message, _("Hyperlink Error"), wxOK | wxICON_ERROR | wxCENTRE);
}
