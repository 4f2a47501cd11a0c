// The main window's commands: one table from which the menus, the keys and the enabling are made.
#pragma once

#include <wx/intl.h>

#include "frame/ids.h"

class wxMenuBar;

/// The menu a command sits in.
enum class CommandMenu
{
    File,
    Edit,
    Help
};

/// One command of the main window. A menu item and its panel button share the identifier.
struct Command
{
    int id;
    CommandMenu menu;
    /// A separator goes above the item.
    bool separatorBefore;
    /// The menu text with its accelerator behind a tab, looked up when the menu is made;
    /// the accelerator is also the key that gives the command wherever the focus is.
    const char* label;
    const char* help;
    /// Off while a merge runs: the commands that change what a merge does, or start one.
    bool offWhileMerging;
    /// A second key for the command, not shown in the menu.
    const char* extraKey = nullptr;
};

// clang-format off
/// Every command of the main window, in menu order.
inline constexpr Command Commands[] = {
    {ID_ADD_FILES, CommandMenu::File, false, wxTRANSLATE("&Add Files\tCtrl+A"), wxTRANSLATE("Add Files to Quorm"), true},
    {ID_QUORM, CommandMenu::File, false, wxTRANSLATE("&Quorm\tCtrl+B"), wxTRANSLATE("Quorm PDF files"), true},
    // Ctrl+D belongs to Move Down alone: two items cannot share one key.
    {ID_DEST_DIRECTORY, CommandMenu::File, false, wxTRANSLATE("&Destination Directory"),
     wxTRANSLATE("Browse Destination Directory"), true},
    {ID_DEST_FILENAME, CommandMenu::File, false, wxTRANSLATE("Destination &Filename\tCtrl+F"),
     wxTRANSLATE("Browse Destination Filename"), true},
    {ID_SECURITY, CommandMenu::File, true, wxTRANSLATE("Document &Security\tCtrl+S"),
     wxTRANSLATE("Edit Document Security"), true},
    {ID_PREFERENCES, CommandMenu::File, false, wxTRANSLATE("&Preferences\tAlt+ENTER"),
     wxTRANSLATE("ZAD Uzodave Preferences"), true},
    {ID_SELECT_LANGUAGE, CommandMenu::File, false, wxTRANSLATE("Select &Language"), wxTRANSLATE("Select Language"),
     true},
    // Alt+F4 is the window manager's close key; Ctrl+Q the desktop's quit key. Closing
    // asks first while a merge runs.
    {ID_EXIT, CommandMenu::File, true, wxTRANSLATE("E&xit\tAlt+F4"), wxTRANSLATE("Exit ZAD Uzodave"), false, "Ctrl+Q"},
    {ID_UNDO, CommandMenu::Edit, false, wxTRANSLATE("Und&o\tCtrl+Z"), wxTRANSLATE("Undo the last change to the list"),
     true},
    {ID_REDO, CommandMenu::Edit, false, wxTRANSLATE("R&edo\tCtrl+Shift+Z"),
     wxTRANSLATE("Make the undone change to the list again"), true},
    {ID_REMOVE, CommandMenu::Edit, true, wxTRANSLATE("&Remove\tCtrl+R"), wxTRANSLATE("Remove Selected File"), true},
    {ID_REMOVE_ALL, CommandMenu::Edit, false, wxTRANSLATE("Remove &All"), wxTRANSLATE("Remove All Files"), true},
    {ID_MOVE_UP, CommandMenu::Edit, true, wxTRANSLATE("Move &Up\tCtrl+U"), wxTRANSLATE("Move Selected File Up"), true},
    {ID_MOVE_DOWN, CommandMenu::Edit, false, wxTRANSLATE("Move &Down\tCtrl+D"), wxTRANSLATE("Move Selected File Down"),
     true},
    {ID_SORT_BY_NAME, CommandMenu::Edit, true, wxTRANSLATE("Sort by &Name"), wxTRANSLATE("Sort the files by name"), true},
    // Enter or a double click on the list's Pages cell opens it too.
    {ID_SELECT_PAGES, CommandMenu::Edit, true, wxTRANSLATE("Select &Pages..."),
     wxTRANSLATE("Choose which pages of the selected file to quorm"), true},
    // The keys of document viewers; in a text field they move by words as ever.
    {ID_ROTATE_RIGHT, CommandMenu::Edit, false, wxTRANSLATE("Rotate Ri&ght\tCtrl+Right"),
     wxTRANSLATE("Turn the chosen pages of the selected files a quarter turn clockwise"), true},
    {ID_ROTATE_LEFT, CommandMenu::Edit, false, wxTRANSLATE("Rotate &Left\tCtrl+Left"),
     wxTRANSLATE("Turn the chosen pages of the selected files a quarter turn counter-clockwise"), true},
    {ID_ABOUT, CommandMenu::Help, false, wxTRANSLATE("&About"), wxTRANSLATE("Show about dialog"), false},
};
// clang-format on

/// The menu bar, its items made from the command table in the user's language.
wxMenuBar* MakeMenuBar();

/// Where the keyboard focus is when a key is pressed.
enum class KeyFocus
{
    List,
    TextField,
    Elsewhere
};

/// The command a key press stands for wherever the focus is in the main window, or
/// wxID_NONE when the key belongs to the focused control. The menu's shortcuts win over
/// the list's own uses of the same keys; in a text field the editing keys (select all,
/// the clipboard, undo, Home and End, moving by words) stay the field's. Delete removes files only while
/// the list has the focus and edits text everywhere else.
int ShortcutCommand(int modifiers, int keyCode, KeyFocus focus);

/// Whether a key undoes or redoes an edit (Ctrl+Z, Ctrl+Shift+Z).
bool IsUndoKey(int modifiers, int keyCode);
