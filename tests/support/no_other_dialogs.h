// Fails a test on any dialog it did not expect.
#pragma once

#include <gtest/gtest.h>

#include <wx/modalhook.h>
#include <wx/msgdlg.h>

/// Fails the test on any dialog no expectation answered, and dismisses it, so a
/// surprise never leaves the test waiting for a click. Expectations of wxTEST_DIALOG,
/// registered later, are asked first.
class NoOtherDialogs : public wxModalDialogHook
{
public:
    NoOtherDialogs() { Register(); }
    ~NoOtherDialogs() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        const auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        ADD_FAILURE() << "unexpected dialog: " << (box ? box->GetMessage() : dialog->GetTitle()).utf8_string();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};
