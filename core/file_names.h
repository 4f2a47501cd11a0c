#pragma once

/// Makes wxConvFileName turn any file-name bytes into a wxString and back unchanged.
/// By default a name that is not valid UTF-8 is read as Latin-1 and written back as
/// UTF-8, which names another file; after this call each such byte is kept as a
/// private-use character instead. Call once at start-up, before any name is read.
void UseByteExactFileNames();
