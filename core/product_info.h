// The product's name, version, web address and copyright line.
#pragma once

#include <wx/intl.h>

/// The program's name as written into the documents it makes (never translated there).
inline constexpr const char ProductName[] = "ZAD Uzodave";

/// The program's version; shown as written in every language.
inline constexpr const char ProductVersion[] = "1.1.2";

/// The product's home page: the About dialog's link text and its target alike.
inline constexpr const char ProductWebAddress[] = "https://codeberg.org/zad-uzodave/zad-uzodave";

/// The copyright line, translated where it is shown.
inline constexpr const char* const ProductCopyright = wxTRANSLATE("Copyright (C) 2026 The ZAD Uzodave developers");
