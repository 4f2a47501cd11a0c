// What a screen reader learns about the controls through their ATK objects: names that
// tell same-looking controls apart, and labels tied to the controls they describe.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/about_dialog.h"
#include "dialogs/preferences_dialog.h"
#include "dialogs/security_dialog.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "support/temp_dir.h"

namespace
{

AtkObject* Accessible(wxWindow* window)
{
    return gtk_widget_get_accessible(GTK_WIDGET(window->GetHandle()));
}

std::string Name(wxWindow* window)
{
    const char* name = atk_object_get_name(Accessible(window));
    return name ? name : "";
}

/// The objects `window` points at with one kind of relation.
std::vector<AtkObject*> Related(wxWindow* window, AtkRelationType type)
{
    std::vector<AtkObject*> targets;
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
    for (wxWindow* child : parent->GetChildren())
    {
        if (auto* found = dynamic_cast<T*>(child); found && child->GetLabel() == label)
            return found;
        if (T* deeper = Find<T>(child, label))
            return deeper;
    }
    return nullptr;
}

} // namespace

TEST(AccessibleNames, BrowseButtonsAreNamedAfterTheirRows)
{
    TempDir dir(true);
    PDFQuormerFrame frame("ZAD Uzodave", wxPoint(50, 50), wxSize(-1, -1));
    wxWindow* folder = frame.FindWindow(ID_DEST_DIRECTORY);
    wxWindow* file = frame.FindWindow(ID_DEST_FILENAME);
    ASSERT_TRUE(folder && file);
    EXPECT_EQ(folder->GetLabel(), "Browse...");
    EXPECT_EQ(file->GetLabel(), "Browse...");
    EXPECT_EQ(Name(folder), "Destination Directory");
    EXPECT_EQ(Name(file), "Destination Filename");

    auto* folderLabel = Find<wxStaticText>(&frame, "Destination Directory:");
    ASSERT_NE(folderLabel, nullptr);
    EXPECT_EQ(Related(folderLabel, ATK_RELATION_LABEL_FOR),
              std::vector<AtkObject*>{Accessible(frame.GetDestinationFolderField())});
}

TEST(AccessibleNames, SecurityFieldsAreNamedAfterTheirGroupsAndLabels)
{
    SecurityDialog dialog(nullptr, SecuritySettings());
    EXPECT_EQ(Name(dialog.GetOpenPasswordField()), "Open");
    EXPECT_EQ(Name(dialog.GetPermissionsPasswordField()), "Permissions");
    EXPECT_EQ(Name(dialog.GetLevelChoice()), "Security");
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
        EXPECT_EQ(Related(version, ATK_RELATION_LABEL_FOR), std::vector<AtkObject*>{Accessible(&about)});
        EXPECT_TRUE(Related(ok, ATK_RELATION_LABELLED_BY).empty());
    }
    {
        PreferencesDialog preferences(nullptr, Preferences());
        auto* options = Find<wxStaticBox>(&preferences, "Options");
        ASSERT_NE(options, nullptr);
        const std::vector<AtkObject*> labelled = Related(options, ATK_RELATION_LABEL_FOR);
        EXPECT_EQ(labelled.size(), 5u);
        auto* save = dynamic_cast<wxButton*>(preferences.FindWindow(wxID_OK));
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(std::count(labelled.begin(), labelled.end(), Accessible(save)), 0);
        EXPECT_TRUE(Related(save, ATK_RELATION_LABELLED_BY).empty());
        EXPECT_EQ(Related(preferences.GetLeaveOpenBox(), ATK_RELATION_LABELLED_BY),
                  std::vector<AtkObject*>{Accessible(options)});
    }
}
