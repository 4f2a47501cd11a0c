# Writes a header holding each PNG icon as a byte array.
separate_arguments(SIZES)
set(text "#pragma once\n// Generated from resources/icons; do not edit.\n#include <cstddef>\n\n")
foreach(size ${SIZES})
  file(READ "${DIR}/pdfquormer-${size}.png" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND text "static const unsigned char app_icon_${size}_png[] = {${bytes}};\n")
endforeach()
# The vector image, as text, for sharp icons at any scale.
file(READ "${DIR}/pdfquormer.svg" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(APPEND text "static const unsigned char app_icon_svg[] = {${bytes}0x00};\n")
file(WRITE "${OUT}" "${text}")
