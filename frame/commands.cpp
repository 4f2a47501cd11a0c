// The main window's commands: one table from which the menus, the keys and the enabling are made.
#include "frame/commands.h"

#include <wx/accel.h>
#include <wx/defs.h>
#include <wx/event.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include <cctype>

#include "frame/ids.h"

namespace
{

/// Menu titles in the order of CommandMenu.
const char* const MenuTitles[] = {wxTRANSLATE("&File"), wxTRANSLATE("&Edit"), wxTRANSLATE("&Help")};

/// The key of an accelerator ("Ctrl+Q"); false for an empty text.
bool KeyOf(const wxString& accelerator, int* modifiers, int* keyCode)
{
    wxAcceleratorEntry entry;
    if (accelerator.empty() || !entry.FromString(accelerator))
        return false;
    *modifiers = entry.GetFlags();
    *keyCode = entry.GetKeyCode();
    return true;
}

/// The key code a press is compared by: letters in upper case, the keypad's Enter and
/// Delete as the main keys.
int PlainKey(int keyCode)
{
    if (keyCode == WXK_NUMPAD_ENTER)
        return WXK_RETURN;
    if (keyCode == WXK_NUMPAD_DELETE)
        return WXK_DELETE;
    if (keyCode >= 'a' && keyCode <= 'z')
        return std::toupper(keyCode);
    return keyCode;
}

} // namespace

wxMenuBar* MakeMenuBar()
{
    auto* menuBar = new wxMenuBar;
    for (size_t menuIndex = 0; menuIndex < sizeof MenuTitles / sizeof MenuTitles[0]; ++menuIndex)
    {
        auto* menu = new wxMenu;
        for (const Command& command : Commands)
        {
            if (static_cast<size_t>(command.menu) != menuIndex)
                continue;
            if (command.separatorBefore)
                menu->AppendSeparator();
            menu->Append(command.id, wxGetTranslation(command.label), wxGetTranslation(command.help));
        }
        menuBar->Append(menu, wxGetTranslation(MenuTitles[menuIndex]));
    }
    return menuBar;
}

bool IsUndoKey(int modifiers, int keyCode)
{
    return PlainKey(keyCode) == 'Z' && (modifiers == wxMOD_CONTROL || modifiers == (wxMOD_CONTROL | wxMOD_SHIFT));
}

namespace
{
/// The keys a text field edits with, which it keeps whatever the menu says.
bool IsTextEditingKey(int modifiers, int key)
{
    if (key == WXK_HOME || key == WXK_END || key == WXK_LEFT || key == WXK_RIGHT)
        return (modifiers & ~(wxMOD_SHIFT | wxMOD_CONTROL)) == 0;
    if (IsUndoKey(modifiers, key))
        return true;
    return modifiers == wxMOD_CONTROL && (key == 'A' || key == 'C' || key == 'X' || key == 'V');
}

bool Matches(int modifiers, int key, int commandModifiers, int commandKey)
{
    return modifiers == commandModifiers && key == PlainKey(commandKey);
}
} // namespace

int ShortcutCommand(int modifiers, int keyCode, KeyFocus focus)
{
    const int key = PlainKey(keyCode);
    if (modifiers == wxMOD_NONE && key == WXK_DELETE && focus == KeyFocus::List)
        return ID_REMOVE;
    if (focus == KeyFocus::TextField && IsTextEditingKey(modifiers, key))
        return wxID_NONE;
    for (const Command& command : Commands)
    {
        int commandModifiers = 0;
        int commandKey = 0;
        // Alt+F4 stays the window manager's: the key hook leaves it alone.
        if (command.id != ID_EXIT && KeyOf(wxString(command.label).AfterFirst('\t'), &commandModifiers, &commandKey)
            && Matches(modifiers, key, commandModifiers, commandKey))
            return command.id;
        if (command.extraKey && KeyOf(command.extraKey, &commandModifiers, &commandKey)
            && Matches(modifiers, key, commandModifiers, commandKey))
            return command.id;
    }
    return wxID_NONE;
}
