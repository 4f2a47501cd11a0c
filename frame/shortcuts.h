#pragma once

/// The command a key press stands for wherever the focus is in the main window, or
/// wxID_NONE when the key belongs to the focused control. The menu's shortcuts win over
/// the text fields' and the list's own uses of the same keys; Delete removes files only
/// while the list has the focus and edits text everywhere else.
int ShortcutCommand(int modifiers, int keyCode, bool listHasFocus);
