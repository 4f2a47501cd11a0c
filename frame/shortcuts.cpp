/*
 * Turns a key press into a command identifier without keeping any state: the exact modifiers
 * select a group of keys, and whatever no group claims yields wxID_NONE.
 */
#include "frame/shortcuts.h"

#include <wx/defs.h>
#include <wx/event.h>

#include "frame/ids.h"

int ShortcutCommand(int modifiers, int keyCode, bool listHasFocus)
{
    // Compared for equality, so Ctrl+Shift+A is not taken for Ctrl+A.
    if (modifiers == wxMOD_CONTROL)
    {
        switch (keyCode)
        {
        // Both letter cases are listed, so the command does not depend on which one the key code
        // carries.
        case 'A':
        case 'a':
            return ID_ADD_FILES;
        case 'B':
        case 'b':
            return ID_QUORM;
        case 'F':
        case 'f':
            return ID_DEST_FILENAME;
        case 'S':
        case 's':
            return ID_SECURITY;
        case 'R':
        case 'r':
            return ID_REMOVE;
        case 'U':
        case 'u':
            return ID_MOVE_UP;
        case 'D':
        case 'd':
            return ID_MOVE_DOWN;
        }
        return wxID_NONE;
    }
    if (modifiers == wxMOD_ALT && (keyCode == WXK_RETURN || keyCode == WXK_NUMPAD_ENTER))
        return ID_PREFERENCES;
    if (modifiers == wxMOD_NONE && (keyCode == WXK_DELETE || keyCode == WXK_NUMPAD_DELETE) && listHasFocus)
        return ID_REMOVE;
    return wxID_NONE;
}
