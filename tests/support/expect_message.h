// Answering a message box from a test and checking its text and caption.
#pragma once

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/testing.h>

/// Answers a message box and checks its text and caption on the way.
class ExpectMessage : public wxExpectModalBase<wxMessageDialogBase, ExpectMessage>
{
public:
    ExpectMessage(const wxString& message, int answer = wxID_OK, const wxString& caption = wxString())
        : m_message(message), m_answer(answer), m_caption(caption)
    {
    }

protected:
    int OnInvoked(wxMessageDialogBase* dialog) const override
    {
        if (dialog->GetMessage() != m_message)
            wxFAIL_MSG("unexpected message: \"" + dialog->GetMessage() + "\", expected \"" + m_message + "\"");
        if (!m_caption.empty() && dialog->GetTitle() != m_caption)
            wxFAIL_MSG("unexpected caption: " + dialog->GetTitle());
        return m_answer;
    }

private:
    wxString m_message;
    int m_answer;
    wxString m_caption;
};

/// What a message box said.
struct SeenMessage
{
    wxString message;
    wxString caption;
    long style = 0;
    /// What the main window's status bar said while the box was up.
    wxString status;
};

/// Answers any message box (with OK unless told) and keeps its text for the test to check.
class CaptureAnyMessage : public wxExpectModalBase<wxMessageDialogBase, CaptureAnyMessage>
{
public:
    explicit CaptureAnyMessage(SeenMessage* seen, int answer = wxID_OK) : m_seen(seen), m_answer(answer) {}

protected:
    int OnInvoked(wxMessageDialogBase* dialog) const override
    {
        m_seen->message = dialog->GetMessage();
        m_seen->caption = dialog->GetTitle();
        m_seen->style = dialog->GetMessageDialogStyle();
        if (auto* frame = wxDynamicCast(wxTheApp->GetTopWindow(), wxFrame); frame && frame->GetStatusBar())
            m_seen->status = frame->GetStatusBar()->GetStatusText(0);
        return m_answer;
    }

private:
    SeenMessage* m_seen;
    int m_answer;
};
