// Changes written after a PDF's own bytes as an incremental update.
#pragma once

#include <string>
#include <vector>

#include "document/new_objects.h"

class MappedFile;
class QPDF;

/// What an update needs to know of the document it follows.
struct UpdateBase
{
    /// Offset of the document's last cross-reference table; -1 when no update can follow
    /// it (a cross-reference stream, AES encryption, a file libqpdf had to repair).
    long long lastXref = -1;
    /// A number above every object of the document.
    int firstFree = 0;

    bool Usable() const { return lastXref >= 0 && firstFree > 0; }
};

/// Reads the update base of `pdf`, just opened from `file` and not changed yet.
UpdateBase ReadUpdateBase(QPDF& pdf, const MappedFile& file);

/// Writes `file`'s bytes to `to` (created or emptied) followed by an update holding the
/// objects `changed` and everything `made` counted, encrypted as the document is. Only the
/// new objects are read and written: a document of thousands of pages costs no more than
/// a small one. Returns false when writing failed.
bool WriteUpdate(QPDF& pdf, const MappedFile& file, const UpdateBase& base,
                 const std::vector<QPDFObjectHandle>& changed, const NewObjects& made, const std::string& to);
