// The preferences as the settings file in the working directory holds them, for the window and the command line alike.
#pragma once

#include "core/preferences.h"

/// Reads "/Ghostscript" and "/Options" of the settings file: a Ghostscript path never
/// stored is the "gs" found on the search path, an earlier default argument template
/// reads as today's.
Preferences ReadStoredPreferences();
