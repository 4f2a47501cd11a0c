#pragma once

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

/// The program's icon in every size it ships (16, 32 and 48 pixels).
wxIconBundle AppIconBundle();
/// The icon at one of the shipped sizes.
wxBitmap AppIconBitmap(int size);
