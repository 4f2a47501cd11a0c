// The language list, shown in English whatever language is in force.
#include "dialogs/language_choice.h"

#include <wx/choicdlg.h>
#include <wx/log.h>
#include <wx/listbox.h>

#include <algorithm>

#include <gtk/gtk.h>

#include "core/languages.h"

namespace
{

/// Row height of a shown list box, from its GTK tree view; 0 when not known yet.
int RowHeight(wxListBox* list)
{
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(list->GetHandle()));
    if (!view || !GTK_IS_TREE_VIEW(view) || !gtk_widget_get_realized(view))
        return 0;
    GtkTreePath* first = gtk_tree_path_new_first();
    GdkRectangle row{};
    gtk_tree_view_get_background_area(GTK_TREE_VIEW(view), first, nullptr, &row);
    gtk_tree_path_free(first);
    return row.height;
}

/// Grows the list, once it is on screen, until every entry shows whole.
void GrowUntilEveryEntryShows(wxDialog* dialog, wxListBox* list, int attemptsLeft)
{
    if (attemptsLeft <= 0 || list->GetCountPerPage() >= static_cast<int>(list->GetCount()))
        return;
    const int step = std::max(RowHeight(list), list->GetCharHeight());
    list->SetMinSize(wxSize(list->GetMinSize().x, list->GetSize().y + step));
    dialog->Fit();
    dialog->CallAfter([dialog, list, attemptsLeft] { GrowUntilEveryEntryShows(dialog, list, attemptsLeft - 1); });
}

/// The library sizes the list for fewer rows than GTK's padded rows need and ignores a
/// size given to the dialog; row heights are only known once the list is shown.
void ShowEveryEntry(wxSingleChoiceDialog* dialog)
{
    wxListBox* list = nullptr;
    for (wxWindow* child : dialog->GetChildren())
    {
        if ((list = dynamic_cast<wxListBox*>(child)))
            break;
    }
    if (!list)
        return;
    dialog->Bind(wxEVT_SHOW, [dialog, list](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            dialog->CallAfter([dialog, list] { GrowUntilEveryEntryShows(dialog, list, 10); });
    });
}

} // namespace

long AskLanguage(wxWindow* parent)
{
    wxLogNull noLog;
    wxArrayString choices;
    for (size_t i = 0; i < LanguageTableSize; ++i)
        choices.Add(LanguageTable[i].listText);

    // The list stays English, so a user who picked a language they cannot read can find the way back.
    wxSingleChoiceDialog dialog(parent, "Select language:", "Language", choices, static_cast<void**>(nullptr),
                                wxCHOICEDLG_STYLE);
    dialog.SetSelection(0);
    ShowEveryEntry(&dialog);
    if (dialog.ShowModal() != wxID_OK)
        return NoStoredLanguage;
    const int index = dialog.GetSelection();
    if (index < 0)
        return NoStoredLanguage;
    return LanguageTable[index].storedCode;
}
