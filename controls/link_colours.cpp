// Link colours that stay readable on light and dark backgrounds.
#include "controls/link_colours.h"

#include <algorithm>
#include <cmath>

namespace
{

double Linear(unsigned char channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const wxColour& colour)
{
    return 0.2126 * Linear(colour.Red()) + 0.7152 * Linear(colour.Green()) + 0.0722 * Linear(colour.Blue());
}

/// Below this luminance white text contrasts more than black: the background counts as dark.
constexpr double DarkLuminance = 0.179;

unsigned char TowardsWhite(unsigned char channel, double share)
{
    return static_cast<unsigned char>(std::lround(channel + (255 - channel) * share));
}

} // namespace

double ContrastRatio(const wxColour& a, const wxColour& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

wxColour ReadableLinkColour(const wxColour& colour, const wxColour& background)
{
    if (!colour.IsOk() || !background.IsOk() || Luminance(background) >= DarkLuminance)
        return colour;
    // Mixing with white keeps the hue and raises the luminance step by step.
    for (int step = 0; step <= 100; ++step)
    {
        const double share = step / 100.0;
        const wxColour lighter(TowardsWhite(colour.Red(), share), TowardsWhite(colour.Green(), share),
                               TowardsWhite(colour.Blue(), share));
        if (ContrastRatio(lighter, background) >= ReadableContrast)
            return lighter;
    }
    return wxColour(255, 255, 255);
}
