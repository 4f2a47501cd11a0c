// What screen readers are told about controls: names and label relations, through ATK.
#include "controls/accessible.h"

#include <wx/control.h>
#include <wx/dataview.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <gtk/gtk.h>

namespace
{
AtkObject* AccessibleOf(wxWindow* window)
{
    if (!window)
        return nullptr;
    GtkWidget* widget = window->GetHandle();
    // A list or a multi-line field sits in a scrolled window; a screen reader meets the
    // widget inside, where the keys go.
    if (auto* list = dynamic_cast<wxDataViewCtrl*>(window))
        widget = list->GtkGetTreeView();
    else if (auto* text = dynamic_cast<wxTextCtrl*>(window); text && text->IsMultiLine())
        widget = text->GetConnectWidget();
    return widget ? gtk_widget_get_accessible(widget) : nullptr;
}
} // namespace

void SetAccessibleName(wxWindow* window, const wxString& name)
{
    if (AtkObject* accessible = AccessibleOf(window))
        atk_object_set_name(accessible, name.utf8_str());
}

void SetAccessibleDescription(wxWindow* window, const wxString& description)
{
    if (AtkObject* accessible = AccessibleOf(window))
        atk_object_set_description(accessible, description.utf8_str());
}

void SetLabelFor(wxWindow* label, wxWindow* target)
{
    AtkObject* labelAccessible = AccessibleOf(label);
    AtkObject* targetAccessible = AccessibleOf(target);
    if (!labelAccessible || !targetAccessible)
        return;
    atk_object_add_relationship(labelAccessible, ATK_RELATION_LABEL_FOR, targetAccessible);
    atk_object_add_relationship(targetAccessible, ATK_RELATION_LABELLED_BY, labelAccessible);
    const char* name = atk_object_get_name(targetAccessible);
    if (!name || !*name)
        atk_object_set_name(targetAccessible, NameFromLabel(label->GetLabel()).utf8_str());
}

void Announce(wxWindow* window, const wxString& text)
{
    AtkObject* accessible = AccessibleOf(window);
    // ATK knows announcements since 2.46; an older one has no such signal.
    if (!accessible || text.empty() || !g_signal_lookup("announcement", G_OBJECT_TYPE(accessible)))
        return;
    g_signal_emit_by_name(accessible, "announcement", static_cast<const char*>(text.utf8_str()));
}

wxString NameFromLabel(const wxString& label)
{
    wxString name = wxControl::RemoveMnemonics(label);
    name.Trim();
    if (!name.EndsWith(":", &name) && !name.EndsWith("...", &name))
        name.EndsWith(wxString::FromUTF8("\u2026"), &name);
    return name.Trim();
}

wxString NameWithContext(const wxString& label, const wxString& context)
{
    return NameFromLabel(label) + ", " + NameFromLabel(context);
}
