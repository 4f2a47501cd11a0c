/*
 * Decodes embedded PNG data into single bitmaps by requested size, and builds the icon bundle from
 * those same bitmaps.
 */
#include "app/app_icon.h"

#include <wx/icon.h>
#include <wx/image.h>

#include "app_icon_data.h"

wxBitmap AppIconBitmap(int size)
{
    // Sizes between steps take the next larger image: 20 gets the 32 one; above 32, even 64, gets
    // the 48.
    if (size <= 16)
        return wxBitmap::NewFromPNGData(app_icon_16_png, sizeof app_icon_16_png);
    if (size <= 32)
        return wxBitmap::NewFromPNGData(app_icon_32_png, sizeof app_icon_32_png);
    return wxBitmap::NewFromPNGData(app_icon_48_png, sizeof app_icon_48_png);
}

wxIconBundle AppIconBundle()
{
    wxIconBundle bundle;
    for (int size : {16, 32, 48})
    {
        wxIcon icon;
        icon.CopyFromBitmap(AppIconBitmap(size));
        bundle.AddIcon(icon);
    }
    return bundle;
}
