// Answering the program's dialogs from tests, and pressing their controls.
#pragma once

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/testing.h>

#include <functional>
#include <utility>

/// Answers a program dialog: the handler works the controls and returns the
/// identifier the dialog's ShowModal gives back.
template <class Dialog>
class AnswerDialog : public wxExpectModalBase<Dialog, AnswerDialog<Dialog>>
{
public:
    using Handler = std::function<int(Dialog*)>;
    explicit AnswerDialog(Handler handler) : m_handler(std::move(handler)) {}

protected:
    int OnInvoked(Dialog* dialog) const override { return m_handler(dialog); }

private:
    Handler m_handler;
};

/// Sends a command event with an identifier to a window, as a menu item or a
/// control would, so the handlers of the window and its parents run.
inline void SendCommand(wxWindow* target, wxEventType type, int id, int value = 0)
{
    wxCommandEvent event(type, id);
    event.SetEventObject(target);
    event.SetInt(value);
    target->ProcessWindowEvent(event);
}

/// Sends the event the user's action on a control sends.
inline void SendControlEvent(wxWindow* control, wxEventType type, int value = 0)
{
    SendCommand(control, type, control->GetId(), value);
}

inline void PressButton(wxWindow* button)
{
    SendControlEvent(button, wxEVT_BUTTON);
}

inline void ClickCheckBox(wxCheckBox* box, bool checked)
{
    box->SetValue(checked);
    SendControlEvent(box, wxEVT_CHECKBOX, checked);
}

inline void SelectChoice(wxChoice* choice, int index)
{
    choice->SetSelection(index);
    SendControlEvent(choice, wxEVT_CHOICE, index);
}

/// Presses a dialog's Save (OK) button, whose library handling validates, takes the
/// values from the controls and closes the dialog. Under the test hook the dialog is
/// not modal, so it is shown first and closes by hiding; shown as a top-level window
/// only, since a dialog's own Show would fill its controls again and undo the test's
/// edits (the program's dialogs were filled when they were made). Returns true when
/// it closed.
inline bool PressSave(wxDialog* dialog)
{
    dialog->wxTopLevelWindow::Show(true);
    PressButton(dialog->FindWindow(wxID_OK));
    const bool closed = !dialog->IsShown();
    dialog->Hide();
    return closed;
}

/// Checks that a dialog is fitted to its sizer, has no resize border and is centred on a frame.
inline void ExpectFittedAndCentred(const wxDialog* dialog, const wxRect& frameRect)
{
    EXPECT_FALSE(dialog->HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(dialog->GetSize(), dialog->GetBestSize());
    const wxRect rect = dialog->GetRect();
    EXPECT_NEAR(rect.x + rect.width / 2, frameRect.x + frameRect.width / 2, 1);
    EXPECT_NEAR(rect.y + rect.height / 2, frameRect.y + frameRect.height / 2, 1);
}
