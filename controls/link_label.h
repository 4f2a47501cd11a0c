// A label that shows a web address as a link and opens it in the browser.
#pragma once

#include <wx/colour.h>
#include <wx/cursor.h>
#include <wx/generic/stattextg.h>

/// A label that shows a web address as an underlined, coloured link: a left click
/// opens the address in the default browser, a right click offers to copy it.
/// Built on the generic static text because the native one on GTK never hears the
/// pointer enter or leave. Unlike a plain label it takes the keyboard focus (Enter or
/// Space opens it), draws a focus ring, and presents itself as a link to assistive
/// technology; on a dark background its colours are lightened until readable.
class LinkLabel : public wxGenericStaticText
{
public:
    /// Identifier of the pop-up menu's "Copy" item.
    static constexpr int ID_COPY = 1000;

    /// With an empty `url` the label text is the address.
    LinkLabel(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = 0,
              const wxString& name = wxASCII_STR(wxStaticTextNameStr), const wxString& url = wxString());
    ~LinkLabel() override;

    void SetStateColours(const wxColour& normal, const wxColour& visited, const wxColour& hover);
    void SetHoverEffect(bool on) { m_hoverEffect = on; }
    void SetBoldText(bool on) { m_bold = on; }
    /// Shows the normal or visited colour with the link font.
    void ApplyLinkStyle(bool eraseBackground);

    const wxString& GetAddress() const { return m_address; }
    bool IsVisited() const { return m_visited; }

    bool AcceptsFocus() const override { return true; }
    bool AcceptsFocusFromKeyboard() const override { return true; }
    void SetLabel(const wxString& label) override;

protected:
    wxSize DoGetBestClientSize() const override;

private:
    wxFont LinkFont() const;
    /// Shows a state colour, made readable on the current background.
    void ShowColour(const wxColour& colour);
    /// What a click or Enter does: opens the address, or explains the way round.
    void Activate();
    void UpdateAccessible();

    void OnMouse(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocusChanged(wxFocusEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnCopy(wxCommandEvent& event);

    wxString m_address;
    wxColour m_normalColour;
    wxColour m_visitedColour;
    wxColour m_hoverColour;
    bool m_hoverEffect = false;
    bool m_bold = false;
    bool m_visited = false;
    wxCursor m_linkCursor;

    wxDECLARE_EVENT_TABLE();
};

/// Opens `address` with the browser the desktop registers for its scheme, falling back
/// to the one the BROWSER environment variable names; reports a failure and returns false.
bool LaunchBrowser(const wxString& address);

/// Shows a hyperlink error box.
void ReportLaunchError(const wxString& message);
