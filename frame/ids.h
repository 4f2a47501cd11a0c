// The identifiers of the main window's commands and controls.
#pragma once

/// Command identifiers: a menu item and its panel button share one.
enum CommandId
{
    ID_ADD_FILES = 2,
    ID_QUORM = 3,
    ID_DEST_DIRECTORY = 4,
    ID_DEST_FILENAME = 5,
    ID_SECURITY = 6,
    ID_PREFERENCES = 7,
    ID_SELECT_LANGUAGE = 8,
    ID_EXIT = 9,
    ID_REMOVE = 10,
    ID_REMOVE_ALL = 11,
    ID_MOVE_UP = 12,
    ID_MOVE_DOWN = 13,
    ID_ABOUT = 14,
    ID_SOURCE_LIST = 15,
    ID_SORT_BY_NAME = 16,
    ID_UNDO = 17,
    ID_REDO = 18,
    ID_SELECT_PAGES = 19,
    ID_ROTATE_RIGHT = 20,
    ID_ROTATE_LEFT = 21,
    /// The Cancel button shown while a merge runs.
    ID_CANCEL_MERGE = 40
};
