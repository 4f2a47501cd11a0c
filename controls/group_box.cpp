// A group box whose title names its own group.
#include "controls/group_box.h"

#include <gtk/gtk.h>

// The base constructor has already made the GTK frame, so its title can be tied to it here. Both
// directions are added because ATK does not supply the inverse relation.
GroupBox::GroupBox(wxWindow* parent, wxWindowID id, const wxString& title) : wxStaticBox(parent, id, title)
{
    GtkWidget* titleWidget = gtk_frame_get_label_widget(GTK_FRAME(GetHandle()));
    if (!titleWidget)
        return;
    AtkObject* group = gtk_widget_get_accessible(GetHandle());
    AtkObject* titleAccessible = gtk_widget_get_accessible(titleWidget);
    atk_object_add_relationship(titleAccessible, ATK_RELATION_LABEL_FOR, group);
    atk_object_add_relationship(group, ATK_RELATION_LABELLED_BY, titleAccessible);
}
