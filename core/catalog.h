// The name of the program's message catalog.
#pragma once

/// Name of the program's message catalog.
inline constexpr const char CatalogName[] = "pdfquormer";
