// Which command a key press in the main window gives, by where the keyboard focus is.
#include <gtest/gtest.h>

#include <wx/defs.h>

#include "frame/commands.h"
#include "frame/ids.h"

TEST(ShortcutKeys, EditingKeysStayTheFieldsAndTheMenuKeysWorkElsewhere)
{
    struct Case
    {
        int modifiers;
        int key;
        KeyFocus focus;
        int command;
    };
    const Case cases[] = {
        // Select all, the clipboard, undo and Home/End edit the field's text.
        {wxMOD_CONTROL, 'A', KeyFocus::TextField, wxID_NONE},
        {wxMOD_CONTROL, 'a', KeyFocus::TextField, wxID_NONE},
        {wxMOD_CONTROL, 'V', KeyFocus::TextField, wxID_NONE},
        {wxMOD_CONTROL, 'Z', KeyFocus::TextField, wxID_NONE},
        {wxMOD_CONTROL | wxMOD_SHIFT, 'Z', KeyFocus::TextField, wxID_NONE},
        {wxMOD_SHIFT, WXK_END, KeyFocus::TextField, wxID_NONE},
        {wxMOD_NONE, WXK_DELETE, KeyFocus::TextField, wxID_NONE},
        // Elsewhere they are the window's.
        {wxMOD_CONTROL, 'A', KeyFocus::List, ID_ADD_FILES},
        {wxMOD_CONTROL, 'A', KeyFocus::Elsewhere, ID_ADD_FILES},
        {wxMOD_CONTROL, 'Z', KeyFocus::List, ID_UNDO},
        {wxMOD_CONTROL | wxMOD_SHIFT, 'z', KeyFocus::List, ID_REDO},
        {wxMOD_NONE, WXK_DELETE, KeyFocus::List, ID_REMOVE},
        {wxMOD_NONE, WXK_NUMPAD_DELETE, KeyFocus::List, ID_REMOVE},
        // The list's commands work from a field too, and quitting works everywhere.
        {wxMOD_CONTROL, 'U', KeyFocus::TextField, ID_MOVE_UP},
        {wxMOD_CONTROL, 'R', KeyFocus::TextField, ID_REMOVE},
        {wxMOD_CONTROL, 'Q', KeyFocus::TextField, ID_EXIT},
        {wxMOD_CONTROL, 'Q', KeyFocus::List, ID_EXIT},
        {wxMOD_ALT, WXK_RETURN, KeyFocus::TextField, ID_PREFERENCES},
        // The turns take Ctrl+Left and Ctrl+Right, except in a field, where they move by words.
        {wxMOD_CONTROL, WXK_RIGHT, KeyFocus::List, ID_ROTATE_RIGHT},
        {wxMOD_CONTROL, WXK_LEFT, KeyFocus::Elsewhere, ID_ROTATE_LEFT},
        {wxMOD_CONTROL, WXK_RIGHT, KeyFocus::TextField, wxID_NONE},
        {wxMOD_CONTROL | wxMOD_SHIFT, WXK_LEFT, KeyFocus::TextField, wxID_NONE},
        {wxMOD_NONE, WXK_RIGHT, KeyFocus::List, wxID_NONE},
        // Alt+F4 stays the window manager's.
        {wxMOD_ALT, WXK_F4, KeyFocus::Elsewhere, wxID_NONE},
        {wxMOD_NONE, 'A', KeyFocus::Elsewhere, wxID_NONE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "modifiers " << c.modifiers << ", key " << c.key << ", focus "
                                        << static_cast<int>(c.focus));
        EXPECT_EQ(ShortcutCommand(c.modifiers, c.key, c.focus), c.command);
    }
}
