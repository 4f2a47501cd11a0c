// Encryption written by libqpdf: the writer's settings for a security choice.
#pragma once

#include <wx/string.h>

#include <cstdint>

class QPDFWriter;

/// Sets `writer` to encrypt at `level`: 40 bit (revision 2), 128 bit (revision 3) or
/// 256-bit AES (revision 6). The passwords are as the user typed them and are encoded
/// here for the level; an empty permissions password is replaced by the open password.
/// `permissions` is the flags value of the security choice. Returns false, leaving the
/// writer as it was, at level none or when a password cannot be encoded for the level.
bool SetWriterEncryption(QPDFWriter& writer, int32_t level, const wxString& openPassword,
                         const wxString& permissionsPassword, int32_t permissions);
