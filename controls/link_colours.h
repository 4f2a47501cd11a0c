// Link colours that stay readable on light and dark backgrounds.
#pragma once

#include <wx/colour.h>

/// The contrast ratio of two colours as the web accessibility guidelines define it,
/// from 1 (equal luminance) to 21 (black on white).
double ContrastRatio(const wxColour& a, const wxColour& b);

/// Contrast a link's text needs against its background.
inline constexpr double ReadableContrast = 4.5;

/// The colour a link shows on `background`: the colour itself on a light background;
/// on a dark one a lighter variant of the same hue, the least lightened that reaches
/// ReadableContrast.
wxColour ReadableLinkColour(const wxColour& colour, const wxColour& background);
