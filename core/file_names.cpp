/*
 * Replaces the process-wide wxWidgets file-name converter.
 */
#include "core/file_names.h"

#include <wx/strconv.h>

void UseByteExactFileNames()
{
    // Static, since wxConvFileName keeps only this pointer.
    static wxMBConvUTF8 byteExact(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    wxConvFileName = &byteExact;
}
