#pragma once

#include <wx/msgdlg.h>
#include <wx/testing.h>

/// Answers a message box and checks its text and caption on the way.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage>
{
public:
    ExpectMessage(const wxString& message, int answer = wxID_OK, const wxString& caption = wxString())
        : m_message(message), m_answer(answer), m_caption(caption)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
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
