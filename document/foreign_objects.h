// Bringing objects of one open PDF into another, and walking every dictionary of a PDF.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <functional>
#include <string>

class QPDF;

/// The copy in `to` of an object of `from`, direct or indirect, with everything it
/// refers to. References to pages already copied lead to their copies; libqpdf keeps
/// that mapping for as long as `to` lives.
QPDFObjectHandle CopyForeign(QPDF& to, QPDF& from, QPDFObjectHandle object);

/// Calls `visit` on every dictionary of a PDF, stream dictionaries and dictionaries held
/// directly inside other objects included, each once.
void ForEachDictionary(QPDF& pdf, const std::function<void(QPDFObjectHandle)>& visit);

/// A text for a PDF name or string, so both kinds of key compare alike: a name without
/// its slash, a string as its bytes.
bool NameOrStringText(QPDFObjectHandle object, std::string* text);

/// Applies `change` (which works on text) to a key kept as a PDF text string: a key in
/// UTF-16 is changed as UTF-8 and written back in UTF-16, any other as its bytes.
std::string ChangeTextKey(const std::string& key, const std::function<std::string(const std::string&)>& change);
