// Choosing the pages of a file and turning them as a screen reader user does: from the
// keyboard, through the Edit menu, with the field and its line read on the bus.
#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include "support/fixtures.h"
#include "support/program_on_bus.h"

using SelectPagesOnBus = ProgramOnBus;

namespace
{
BusObject DialogNamed(const BusObject& application, const std::string& title)
{
    for (const BusObject& window : Windows(application))
        if (window.Role() == ATSPI_ROLE_DIALOG && window.Name() == title)
            return window;
    return BusObject();
}
} // namespace

TEST_F(SelectPagesOnBus, TheMenuOpensTheDialogWhoseFieldIsNamedAndWhoseLineIsReadWithIt)
{
    const std::string twelve = dir / "twelve.pdf", three = dir / "three.pdf";
    ASSERT_TRUE(WritePdf(twelve, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    ASSERT_TRUE(WritePdf(three, {"1", "2", "3"}));
    Start("", {twelve, three});

    const BusObject table = mainWindow.Find(WithRole(ATSPI_ROLE_TABLE));
    ASSERT_TRUE(table) << Describe(mainWindow);
    auto pagesCell = [&](int row) {
        const BusObject cell = table.Cell(row, 1);
        return cell.Name().empty() ? cell.Text() : cell.Name();
    };
    ASSERT_TRUE(WaitOnBus([&] { return table.RowCount() == 2 && pagesCell(0) == "12" && pagesCell(1) == "3"; }))
        << Describe(table);
    ASSERT_TRUE(table.GrabFocus());
    ASSERT_TRUE(WaitOnBus([&] { return bool(table.Focused()); })) << Describe(table);
    // The cursor starts on the first row, unselected: away and back selects it.
    PressKey(XK_End);
    ASSERT_TRUE(WaitOnBus([&] { return table.SelectedRows() == std::vector<int>{1}; })) << Describe(table);
    PressKey(XK_Home);
    ASSERT_TRUE(WaitOnBus([&] { return table.SelectedRows() == std::vector<int>{0}; })) << Describe(table);

    // Alt+E, then the item's letter.
    PressKey(XK_e, Mod1Mask);
    ASSERT_TRUE(WaitOnBus([&] { return bool(mainWindow.Find(WithRoleAndName(ATSPI_ROLE_MENU_ITEM, "Rotate Left"))); }))
        << Describe(mainWindow);
    EXPECT_TRUE(mainWindow.Find(WithRoleAndName(ATSPI_ROLE_MENU_ITEM, "Select Pages...")));
    EXPECT_TRUE(mainWindow.Find(WithRoleAndName(ATSPI_ROLE_MENU_ITEM, "Rotate Right")));
    PressKey(XK_p);
    BusObject dialog;
    ASSERT_TRUE(WaitOnBus([&] { return bool(dialog = DialogNamed(application, "Select Pages")); }))
        << Describe(application);

    BusObject field;
    ASSERT_TRUE(WaitOnBus([&] {
        field = Focus();
        return field.Role() == ATSPI_ROLE_TEXT;
    })) << Describe(dialog);
    EXPECT_EQ(field.Name(), "Pages:");
    const std::vector<BusObject> labels = field.Related(ATSPI_RELATION_LABELLED_BY);
    ASSERT_EQ(labels.size(), 1u) << Describe(dialog);
    EXPECT_EQ(labels[0].Name(), "Pages:");
    EXPECT_EQ(field.Description(), "12 of 12 pages");

    // What is typed is counted at once; a page past the end is refused with the reason.
    for (const unsigned key : {XK_1, XK_minus, XK_3, XK_comma, XK_9})
        PressKey(key);
    EXPECT_TRUE(WaitOnBus([&] {
        return field.Text() == "1-3,9" && field.Description() == "4 of 12 pages"
               && dialog.Find(WithRoleAndName(ATSPI_ROLE_LABEL, "4 of 12 pages"));
    })) << Describe(dialog);
    PressKey(XK_3);
    const BusObject ok = dialog.Find(WithRoleAndName(ATSPI_ROLE_PUSH_BUTTON, "OK"));
    ASSERT_TRUE(ok) << Describe(dialog);
    EXPECT_TRUE(WaitOnBus([&] {
        return field.Description() == "page 93 is past the end: this file has 12 pages"
               && !ok.Has(ATSPI_STATE_SENSITIVE);
    })) << Describe(dialog);
    // Enter does nothing while the text is refused.
    PressKey(XK_Return);
    PressKey(XK_BackSpace);
    EXPECT_TRUE(WaitOnBus([&] { return ok.Has(ATSPI_STATE_SENSITIVE); })) << Describe(dialog);
    EXPECT_TRUE(DialogNamed(application, "Select Pages")) << "Enter closed the dialog on a refused text";
    PressKey(XK_Return);
    ASSERT_TRUE(WaitOnBus([&] { return Windows(application).size() == 1; })) << Describe(application);
    EXPECT_TRUE(WaitOnBus([&] { return pagesCell(0) == "4 of 12"; })) << Describe(table);

    // The turn from the keyboard, read in the same cell; Enter on the row opens the dialog again.
    ASSERT_TRUE(table.GrabFocus());
    ASSERT_TRUE(WaitOnBus([&] { return bool(table.Focused()); })) << Describe(table);
    PressKey(XK_Right, ControlMask);
    EXPECT_TRUE(WaitOnBus([&] { return pagesCell(0) == "4 of 12, turned right"; })) << Describe(table);
    PressKey(XK_Return);
    ASSERT_TRUE(WaitOnBus([&] { return bool(dialog = DialogNamed(application, "Select Pages")); }))
        << Describe(application);
    EXPECT_TRUE(WaitOnBus([&] { return Focus().Text() == "1-3,9"; })) << Describe(dialog);
    PressKey(XK_Escape);
    ASSERT_TRUE(WaitOnBus([&] { return Windows(application).size() == 1; })) << Describe(application);
    EXPECT_EQ(pagesCell(0), "4 of 12, turned right");
}
