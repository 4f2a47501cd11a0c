// Readable link colours on light and dark backgrounds.
#include <gtest/gtest.h>

#include <wx/colour.h>
#include <wx/image.h>

#include <string>

#include "controls/link_colours.h"

namespace
{

const wxColour Blue(0, 0, 255);
const wxColour Violet(79, 47, 79);
const wxColour Red(255, 0, 0);

// The hue is a fraction of the full colour circle, from 0 to 1: Red gives 0, Blue 2/3 and Violet
// 5/6.
double Hue(const wxColour& colour)
{
    const wxImage::HSVValue hsv = wxImage::RGBtoHSV(wxImage::RGBValue(colour.Red(), colour.Green(), colour.Blue()));
    return hsv.hue;
}

std::string Rgb(const wxColour& colour)
{
    // std::to_string turns each channel into a number; streamed directly, the byte-sized channels
    // would print as characters.
    return "rgb(" + std::to_string(colour.Red()) + "," + std::to_string(colour.Green()) + ","
           + std::to_string(colour.Blue()) + ")";
}

} // namespace

TEST(LinkColours, ContrastRatioFollowsTheGuidelinesFormula)
{
    // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance, whichever colour is
    // passed first: 1.05 / 0.05 = 21. Blue has luminance 0.0722, which gives 1.05 / 0.1222 = 8.59
    // on white.
    EXPECT_NEAR(ContrastRatio(*wxBLACK, *wxWHITE), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(*wxWHITE, *wxBLACK), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Blue, Blue), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Blue, *wxWHITE), 8.59, 0.01);
    EXPECT_NEAR(ContrastRatio(Red, *wxWHITE), 4.0, 0.01);
}

TEST(LinkColours, LightBackgroundsKeepTheNamedColours)
{
    for (const wxColour& background : {*wxWHITE, wxColour(0xf6, 0xf5, 0xf4), wxColour(0xde, 0xdd, 0xda)})
    {
        // Equality is the rule here, not ReadableContrast: Red reaches only about 2.9 on the
        // darkest of these greys and must still come back unchanged.
        for (const wxColour& colour : {Blue, Violet, Red})
            EXPECT_EQ(ReadableLinkColour(colour, background), colour) << Rgb(background);
    }
}

TEST(LinkColours, DarkBackgroundsGetLighterColoursOfTheSameHueThatAreReadable)
{
    // Adwaita-dark's window and view backgrounds, and black.
    for (const wxColour& background : {wxColour(0x35, 0x35, 0x35), wxColour(0x24, 0x24, 0x24), *wxBLACK})
    {
        for (const wxColour& colour : {Blue, Violet, Red})
        {
            SCOPED_TRACE(Rgb(background) + " " + Rgb(colour));
            const wxColour shown = ReadableLinkColour(colour, background);
            if (ContrastRatio(colour, background) >= ReadableContrast)
            {
                // Red on black already reads well and stays as it is.
                EXPECT_EQ(shown, colour);
                // The upper bound below is for lightened colours; one that was kept may lie
                // further above the threshold.
                continue;
            }
            EXPECT_GE(ContrastRatio(shown, background), ReadableContrast);
            // Only as light as needed: one step less would not do.
            EXPECT_LT(ContrastRatio(shown, background), ReadableContrast + 0.5);
            EXPECT_NEAR(Hue(shown), Hue(colour), 0.02);
        }
    }
}
