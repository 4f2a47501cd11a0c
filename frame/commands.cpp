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

/// The key of a command's accelerator, from the untranslated label; false when it has none.
bool CommandKey(const Command& command, int* modifiers, int* keyCode)
{
    const wxString label(command.label);
    wxAcceleratorEntry entry;
    if (!label.Contains('\t') || !entry.FromString(label))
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

int ShortcutCommand(int modifiers, int keyCode, bool listHasFocus)
{
    const int key = PlainKey(keyCode);
    if (modifiers == wxMOD_NONE && key == WXK_DELETE && listHasFocus)
        return ID_REMOVE;
    for (const Command& command : Commands)
    {
        int commandModifiers = 0;
        int commandKey = 0;
        // Closing stays the window manager's: the key hook leaves Alt+F4 alone.
        if (command.id != ID_EXIT && CommandKey(command, &commandModifiers, &commandKey)
            && modifiers == commandModifiers && key == PlainKey(commandKey))
            return command.id;
    }
    return wxID_NONE;
}
