// The program's message boxes: native GTK message dialogs, made readable by screen readers.
#include "controls/error_box.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <gtk/gtk.h>

namespace
{
/// Details that the next message box to appear shows behind its expander.
const wxString* g_pendingDetails = nullptr;

constexpr int DetailsWidthChars = 80;
constexpr int DetailsMaxHeight = 240;

void AddDetails(GtkMessageDialog* box, const wxString& details)
{
    GtkWidget* label = gtk_label_new(details.utf8_str());
    gtk_label_set_selectable(GTK_LABEL(label), TRUE);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_max_width_chars(GTK_LABEL(label), DetailsWidthChars);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_yalign(GTK_LABEL(label), 0);
    // Two hundred lines of messages scroll inside the box instead of stretching it off the screen.
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(scrolled), DetailsMaxHeight);
    gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scrolled), TRUE);
    gtk_scrolled_window_set_propagate_natural_width(GTK_SCROLLED_WINDOW(scrolled), TRUE);
    gtk_container_add(GTK_CONTAINER(scrolled), label);

    // TRANSLATORS: the expander of a message box's details; the underscore marks the access key
    GtkWidget* expander = gtk_expander_new_with_mnemonic(wxString(_("_See details")).utf8_str());
    gtk_container_add(GTK_CONTAINER(expander), scrolled);
    gtk_box_pack_start(GTK_BOX(gtk_message_dialog_get_message_area(box)), expander, FALSE, FALSE, 0);
    gtk_widget_show_all(expander);
}

/// Runs whenever a widget is about to be shown.
gboolean OnWidgetShown(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    if (count < 1 || !G_VALUE_HOLDS_OBJECT(&values[0]) || !GTK_IS_WINDOW(g_value_get_object(&values[0])))
        return TRUE;
    GtkWindow* window = GTK_WINDOW(g_value_get_object(&values[0]));
    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(window));
    if (!GTK_IS_MESSAGE_DIALOG(window))
    {
        // The program's own dialogs are plain windows to GTK, which calls them frames,
        // the same as the main window.
        if (accessible && gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_DIALOG
            && atk_object_get_role(accessible) == ATK_ROLE_FRAME)
            atk_object_set_role(accessible, ATK_ROLE_DIALOG);
        return TRUE;
    }
    // GTK names a message box after its kind ("Error"); a screen reader announces the
    // name, and the caption is what the user should hear.
    if (accessible && gtk_window_get_title(window))
        atk_object_set_name(accessible, gtk_window_get_title(window));
    if (g_pendingDetails && !g_pendingDetails->empty())
        AddDetails(GTK_MESSAGE_DIALOG(window), *g_pendingDetails);
    g_pendingDetails = nullptr;
    // GTK would give the focus to the first control, the expander; the answer comes first.
    GtkWidget* answer = gtk_window_get_default_widget(window);
    if (!answer)
        answer = gtk_dialog_get_widget_for_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
    if (answer)
        gtk_widget_grab_focus(answer);
    return TRUE;
}

void ShowBox(const wxString& message, const wxString& details, long style)
{
    ExposeBoxesToScreenReaders();
    wxMessageDialog box(nullptr, message, _("ZAD Uzodave"), style);
    g_pendingDetails = &details;
    box.ShowModal();
    // A box that never showed (a test answered it) leaves nothing for the next one.
    g_pendingDetails = nullptr;
}
} // namespace

void ExposeBoxesToScreenReaders()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    g_signal_add_emission_hook(g_signal_lookup("show", GTK_TYPE_WIDGET), 0, OnWidgetShown, nullptr, nullptr);
}

void AnswerNo(wxMessageDialog& question)
{
    // The native box runs GTK's own loop, which only its response ends.
    if (GtkWidget* box = question.GetHandle(); box && GTK_IS_DIALOG(box))
        gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_NO);
}

void ShowErrorBox(const wxString& message)
{
    ShowBox(message, wxString(), wxOK | wxICON_ERROR);
}

void ShowCentredErrorBox(const wxString& message, const wxString& details)
{
    ShowBox(message, details, wxOK | wxCENTRE | wxICON_ERROR);
}

void ShowWarningBox(const wxString& message)
{
    ShowBox(message, wxString(), wxOK | wxICON_WARNING);
}

void ShowErrorBox(const wxString& message, const wxString& details)
{
    ShowBox(message, details, wxOK | wxICON_ERROR);
}

void ShowWarningBox(const wxString& message, const wxString& details)
{
    ShowBox(message, details, wxOK | wxICON_WARNING);
}
