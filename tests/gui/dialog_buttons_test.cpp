// Every dialog's cancelling button, Escape and close box cancel it.
#include <gtest/gtest.h>

#include <wx/button.h>

#include <memory>

#include "dialogs/preferences_dialog.h"
#include "dialogs/security_dialog.h"
#include "support/temp_dir.h"

namespace
{

/// Presses the dialog's cancelling button the way a click, Escape or the close box would.
int CancelledResult(wxDialog& dialog)
{
    auto* cancel = dynamic_cast<wxButton*>(dialog.FindWindow(dialog.GetEscapeId()));
    EXPECT_NE(cancel, nullptr);
    if (!cancel)
        return wxID_NONE;
    EXPECT_EQ(cancel->GetLabel(), "&Cancel");
    // Pressed from inside the real modal loop, which only the dialog's own handling ends.
    dialog.CallAfter([&dialog, cancel] {
        wxCommandEvent click(wxEVT_BUTTON, cancel->GetId());
        click.SetEventObject(cancel);
        cancel->ProcessWindowEvent(click);
        // A click that did not end the dialog must not leave the test waiting.
        if (dialog.IsModal())
            dialog.EndModal(wxID_NONE);
    });
    return dialog.ShowModal();
}

} // namespace

TEST(DialogButtons, CancelButtonOfEachDialogCancelsIt)
{
    TempDir dir(true);
    PreferencesDialog preferences(nullptr, Preferences());
    EXPECT_EQ(CancelledResult(preferences), wxID_CANCEL);
    SecurityDialog security(nullptr, SecuritySettings());
    EXPECT_EQ(CancelledResult(security), wxID_CANCEL);
}
