// Small PDFs made by the tests with libqpdf, and qpdf's and pdfinfo's view of a result.
#pragma once

#include <qpdf/JSON.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <vector>

/// A PDF under construction: pages that each show a line of text in Helvetica, plus
/// whatever document structure a test adds through Pdf() and the helpers.
class PdfFixture
{
public:
    PdfFixture();
    QPDF& Pdf() { return m_pdf; }
    /// Adds a page whose content shows `text`; `wrap` surrounds the text object (marked
    /// content, "%s" standing for the text object). Returns the page.
    QPDFObjectHandle AddPage(const std::string& text, const std::string& wrap = "%s");
    QPDFObjectHandle Page(size_t index);
    /// Parses an object in the file's context ("<< /Type /Annot ... >>", references to
    /// existing objects allowed) and makes it indirect.
    QPDFObjectHandle Object(const std::string& text);
    /// Appends a top-level bookmark; `destination` is an explicit destination or a name.
    QPDFObjectHandle AddBookmark(const std::string& title, QPDFObjectHandle destination);
    /// Adds a named destination to the /Names /Dests tree (string key) for a page.
    void AddTreeDestination(const std::string& name, size_t page);
    /// Adds a named destination to the catalog's /Dests dictionary (name key).
    void AddDictionaryDestination(const std::string& name, size_t page);
    /// Adds a link on a page going to `destination`.
    void AddLink(size_t page, QPDFObjectHandle destination);
    /// Adds an entry to a tree of the /Names dictionary (/JavaScript, /EmbeddedFiles).
    void AddName(const std::string& tree, const std::string& name, QPDFObjectHandle value);
    /// Writes the file; with an owner password it is encrypted (R6 when `aes`, else R3).
    void Save(const std::string& path, const std::string& userPassword = "", const std::string& ownerPassword = "",
              bool aes = false);

    /// An explicit destination to a page of this file.
    QPDFObjectHandle PageDestination(size_t page);

private:
    QPDF m_pdf;
    QPDFObjectHandle m_font;
};

/// qpdf's own JSON description of a PDF (`qpdf --json=2`), parsed; a null JSON when qpdf fails.
JSON QpdfJson(const std::string& path, const std::string& password = "");
/// A member of a JSON dictionary (null JSON when missing).
JSON Member(const JSON& dictionary, const std::string& key);
/// The items of a JSON array.
std::vector<JSON> Elements(const JSON& array);
/// A JSON string's text; empty when it is not a string.
std::string Text(const JSON& value);
/// A JSON number as an integer; -1 when it is not a number.
long long Number(const JSON& value);
/// The value of an object ("12 0 R") of the JSON's "qpdf" part.
JSON ObjectValue(const JSON& json, const std::string& reference);

/// A field of pdfinfo's output ("Title: x" gives "x"); empty when it is not there.
std::string InfoField(const std::string& info, const std::string& field);
/// The label a viewer shows for each page, from qpdf's reading of the page-label tree;
/// "(none)" for a page without one.
std::vector<std::string> PageLabels(const JSON& json);
/// The outline as "title -> page" lines (page from 1; -1 for none), children indented below.
std::vector<std::string> Outlines(const JSON& json);
