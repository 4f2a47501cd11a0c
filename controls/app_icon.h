// The program's icon in its sizes.
#pragma once

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>

/// The program's icon in every size it ships (16, 32 and 48 pixels).
wxIconBundle AppIconBundle();
/// The icon at one of the shipped sizes.
wxBitmap AppIconBitmap(int size);
/// The icon drawn from its vector image, sharp at any display scale; `size` is its
/// size at scale 1.
wxBitmapBundle AppIconBitmapBundle(const wxSize& size);
