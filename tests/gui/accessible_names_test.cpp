// What a screen reader learns about the controls through their ATK objects: names that begin
// with what the controls show and tell same-looking ones apart, and labels tied to the
// controls they describe.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/accessible.h"
#include "dialogs/about_dialog.h"
#include "dialogs/preferences_dialog.h"
#include "dialogs/security_dialog.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "support/temp_dir.h"

namespace
{

// The returned object belongs to its widget, so callers compare it or read from it but never
// release it.
AtkObject* Accessible(wxWindow* window)
{
    // A multi-line field's keys, and its name, are those of the text view inside it.
    if (auto* text = dynamic_cast<wxTextCtrl*>(window); text && text->IsMultiLine())
        return gtk_widget_get_accessible(text->GetConnectWidget());
    return gtk_widget_get_accessible(GTK_WIDGET(window->GetHandle()));
}

std::string Name(wxWindow* window)
{
    // ATK returns null for an object without a name, and a std::string must not be built from
    // null.
    const char* name = atk_object_get_name(Accessible(window));
    return name ? name : "";
}

/// The objects `window` points at with one kind of relation.
std::vector<AtkObject*> Related(wxWindow* window, AtkRelationType type)
{
    std::vector<AtkObject*> targets;
    // This call hands over a reference, which is released below. The relation and its target array
    // belong to the set, so the pointers are copied out before the release. An empty result means
    // there is no relation of this kind.
    AtkRelationSet* relations = atk_object_ref_relation_set(Accessible(window));
    if (AtkRelation* relation = atk_relation_set_get_relation_by_type(relations, type))
    {
        GPtrArray* found = atk_relation_get_target(relation);
        for (guint i = 0; i < found->len; ++i)
            targets.push_back(static_cast<AtkObject*>(g_ptr_array_index(found, i)));
    }
    g_object_unref(relations);
    return targets;
}

/// The first child of `parent` (at any depth) of type T whose label is `label`.
template <typename T>
T* Find(wxWindow* parent, const wxString& label)
{
    // Depth first: a child is compared before its own children, and its whole subtree is searched
    // before its next sibling. Labels are compared as they were set, so the & of a mnemonic has to
    // be part of `label`.
    for (wxWindow* child : parent->GetChildren())
    {
        if (auto* found = dynamic_cast<T*>(child); found && child->GetLabel() == label)
            return found;
        if (T* deeper = Find<T>(child, label))
            return deeper;
    }
    return nullptr;
}

/// Every button, check box, radio button and labelled field below `window` has a name that
/// begins with the text it shows (a field: its label's), so voice control finds it by that text.
void ExpectNamesBeginWithTheirText(wxWindow* window)
{
    // The sibling just before the current child. A field counts as labelled only when a static
    // text directly precedes it in the order of the children. Each level of the recursion has its
    // own, so a label does not carry over into another container.
    wxWindow* previous = nullptr;
    for (wxWindow* child : window->GetChildren())
    {
        wxString shown;
        if (dynamic_cast<wxButton*>(child) || dynamic_cast<wxCheckBox*>(child) || dynamic_cast<wxRadioButton*>(child))
            shown = child->GetLabel();
        else if ((dynamic_cast<wxTextCtrl*>(child) || dynamic_cast<wxChoice*>(child))
                 && dynamic_cast<wxStaticText*>(previous))
            shown = previous->GetLabel();
        // Stays empty for other kinds of control, for buttons without text and for fields with no
        // label before them; no name is demanded of those.
        if (!shown.empty())
        {
            const std::string name = Name(child);
            // The label is reduced to its spoken text before the comparison. "&Browse..." has to
            // match the name "Browse, Destination Directory", which has neither the mnemonic nor
            // the dots.
            const std::string text = NameFromLabel(shown).utf8_string();
            EXPECT_EQ(name.rfind(text, 0), 0u) << "\"" << name << "\" does not begin with \"" << text << "\"";
        }
        ExpectNamesBeginWithTheirText(child);
        previous = child;
    }
}

} // namespace

TEST(AccessibleNames, EveryNameBeginsWithWhatTheControlShows)
{
    TempDir dir(true);
    PDFQuormerFrame frame("ZAD Uzodave", wxPoint(50, 50), wxSize(-1, -1));
    ExpectNamesBeginWithTheirText(&frame);
    // The dialogs are examined without being shown, since their controls exist once they are
    // constructed. Declared after the frame, they are also destroyed before it, as its children
    // must be.
    PreferencesDialog preferences(&frame, Preferences());
    ExpectNamesBeginWithTheirText(&preferences);
    SecurityDialog security(&frame, SecuritySettings());
    ExpectNamesBeginWithTheirText(&security);
}

TEST(AccessibleNames, BrowseButtonsAreNamedAfterTheirRows)
{
    TempDir dir(true);
    PDFQuormerFrame frame("ZAD Uzodave", wxPoint(50, 50), wxSize(-1, -1));
    wxWindow* folder = frame.FindWindow(ID_DEST_DIRECTORY);
    wxWindow* file = frame.FindWindow(ID_DEST_FILENAME);
    ASSERT_TRUE(folder && file);
    EXPECT_EQ(folder->GetLabel(), "&Browse...");
    EXPECT_EQ(file->GetLabel(), "Bro&wse...");
    // Both buttons read as Browse, so the row's label is appended to tell them apart. It comes
    // second to keep the visible text at the start.
    EXPECT_EQ(Name(folder), "Browse, Destination Directory");
    EXPECT_EQ(Name(file), "Browse, Destination Filename");

    auto* folderLabel = Find<wxStaticText>(&frame, "Destination D&irectory:");
    ASSERT_NE(folderLabel, nullptr);
    EXPECT_EQ(Related(folderLabel, ATK_RELATION_LABEL_FOR),
              std::vector<AtkObject*>{Accessible(frame.GetDestinationFolderField())});
}

TEST(AccessibleNames, SecurityFieldsAreNamedAfterTheirGroupsAndLabels)
{
    SecurityDialog dialog(nullptr, SecuritySettings());
    // Both fields sit beside a label that reads Password; only the group title after the comma
    // distinguishes them.
    EXPECT_EQ(Name(dialog.GetOpenPasswordField()), "Password, Open");
    EXPECT_EQ(Name(dialog.GetPermissionsPasswordField()), "Password, Permissions");
    EXPECT_EQ(Name(dialog.GetLevelChoice()), "Select, Security");
    // Exactly one label: a second would make a screen reader announce the field with two texts.
    EXPECT_EQ(Related(dialog.GetLevelChoice(), ATK_RELATION_LABELLED_BY).size(), 1u);
    EXPECT_EQ(Related(dialog.GetOpenPasswordField(), ATK_RELATION_LABELLED_BY).size(), 1u);
}

TEST(AccessibleNames, LabelsPointAtWhatTheyDescribe)
{
    {
        AboutDialog about(nullptr, wxID_ANY, "About ZAD Uzodave", wxDefaultPosition, wxDefaultSize,
                          wxDEFAULT_DIALOG_STYLE);
        auto* ok = dynamic_cast<wxButton*>(about.FindWindow(wxID_OK));
        ASSERT_NE(ok, nullptr);
        auto* version = Find<wxStaticText>(&about, "ZAD Uzodave Version 1.1.2");
        ASSERT_NE(version, nullptr);
        // The version line describes the dialog itself, not the OK button beside it.
        EXPECT_EQ(Related(version, ATK_RELATION_LABEL_FOR), std::vector<AtkObject*>{Accessible(&about)});
        EXPECT_TRUE(Related(ok, ATK_RELATION_LABELLED_BY).empty());
    }
    {
        PreferencesDialog preferences(nullptr, Preferences());
        auto* options = Find<wxStaticBox>(&preferences, "Options");
        ASSERT_NE(options, nullptr);
        const std::vector<AtkObject*> labelled = Related(options, ATK_RELATION_LABEL_FOR);
        // The count is fixed on purpose: a control added to or removed from the Options group has
        // to change this number too.
        EXPECT_EQ(labelled.size(), 7u);
        auto* save = dynamic_cast<wxButton*>(preferences.FindWindow(wxID_OK));
        ASSERT_NE(save, nullptr);
        // Save must not be announced as one of the options. The relation is checked from both
        // ends, since each object holds its own set and one could be right while the other is not.
        EXPECT_EQ(std::count(labelled.begin(), labelled.end(), Accessible(save)), 0);
        EXPECT_TRUE(Related(save, ATK_RELATION_LABELLED_BY).empty());
        EXPECT_EQ(Related(preferences.GetLeaveOpenBox(), ATK_RELATION_LABELLED_BY),
                  std::vector<AtkObject*>{Accessible(options)});
    }
}
