// A document's pages in order, found without parsing every page.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <vector>

class MappedFile;
class QPDF;

/// The pages of `pdf` (opened from `file`) in order, as references. libqpdf parses every
/// page to tell pages from the nodes that hold them, which costs a long document more than
/// the rest of its rewrite; here an object whose stored text holds no "/Kids" is taken for a
/// page unread, anything else is parsed. A tree libqpdf would have to mend (a page listed
/// twice, a page that is not an indirect object) is left to libqpdf; `plainTree` then
/// says false.
std::vector<QPDFObjectHandle> PageReferences(QPDF& pdf, const MappedFile& file, bool* plainTree = nullptr);
