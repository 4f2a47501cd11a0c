// Password fields: room for what is typed, and showing it on request.
#include "controls/password_field.h"

#include <wx/textctrl.h>

#include <gtk/gtk.h>

namespace
{
/// A password of ordinary length, with a few to spare.
constexpr int ShownCharacters = 20;
} // namespace

int PasswordFieldWidth(const wxTextCtrl* field)
{
    GtkEntry* entry = GTK_ENTRY(field->GetHandle());
    const gunichar mask = gtk_entry_get_invisible_char(entry);
    const wxString masked(wxUniChar(mask ? mask : '*'), ShownCharacters);
    // A character's width on either side for the field's frame and margins.
    return field->GetTextExtent(masked).x + 2 * field->GetCharWidth();
}

void ShowPassword(wxTextCtrl* field, bool show)
{
    // wxWidgets fixes the masking when the field is made; GTK changes it at any time.
    gtk_entry_set_visibility(GTK_ENTRY(field->GetHandle()), show);
}
