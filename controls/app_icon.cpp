// The program's icon, decoded from the images compiled into the executable.
#include "controls/app_icon.h"

#include <wx/icon.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "app_icon_data.h"

namespace
{

wxBitmap FromPng(const unsigned char* data, size_t size)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(data, size);
    return wxBitmap(wxImage(stream, wxBITMAP_TYPE_PNG));
}

} // namespace

wxBitmap AppIconBitmap(int size)
{
    if (size <= 16)
        return FromPng(app_icon_16_png, sizeof app_icon_16_png);
    if (size <= 32)
        return FromPng(app_icon_32_png, sizeof app_icon_32_png);
    return FromPng(app_icon_48_png, sizeof app_icon_48_png);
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

wxBitmapBundle AppIconBitmapBundle(const wxSize& size)
{
    // The embedded text ends with a zero byte, which the parser needs.
    const wxBitmapBundle bundle = wxBitmapBundle::FromSVG(reinterpret_cast<const char*>(app_icon_svg), size);
    return bundle.IsOk() ? bundle : wxBitmapBundle(AppIconBitmap(size.x));
}
