// Documents made by the tests themselves, and small file helpers.
#pragma once

#include <string>
#include <vector>

/// Writes a PostScript document with one page per label, each page showing its label.
void WritePostScript(const std::string& path, const std::vector<std::string>& pageLabels);
/// Writes a PDF with libqpdf, one A4 page per label, each page showing its label; with an
/// owner password it is encrypted (128 bits, copying and changes restricted). Returns
/// false when it could not be written.
bool WritePdf(const std::string& path, const std::vector<std::string>& pageLabels, const std::string& userPassword = "",
              const std::string& ownerPassword = "");
/// Writes a one-page PDF without a cross-reference table whose repair is slow: `brokenLines`
/// lines holding only a space, from each of which libqpdf's search for objects reads on
/// to the end of the run, so the time grows with their square. The default takes libqpdf
/// a few seconds; LongSlowPdf lines take it minutes, for a read that must be abandoned.
void WriteSlowPdf(const std::string& path, int brokenLines = 8000);
inline constexpr int LongSlowPdf = 40000;
/// Number of pages of a PDF according to pdfinfo (-1 when it cannot tell);
/// `password` opens an encrypted one.
int PdfPageCount(const std::string& path, const std::string& password = "");
/// Text of a PDF according to pdftotext, pages in order.
std::string PdfText(const std::string& path, const std::string& password = "");
/// What `qpdf --show-encryption` says of a PDF, its messages included; `passwordBytes`
/// opens it, taken byte for byte.
std::string ShowEncryption(const std::string& path, const std::string& passwordBytes = "");
/// Width and height of a PDF's page (from 1) as a viewer shows it, its box turned by its
/// /Rotate, as pdfinfo reads them ("842x595"); empty when pdfinfo cannot tell.
std::string ShownPageSize(const std::string& path, int page);
/// Which way the words of four letters or more on a PDF's page run as it is shown, by
/// pdftotext's boxes: "across", "down" (turned a quarter either way), "mixed", or "none".
std::string TextDirection(const std::string& path, int page);
/// Path of the system's Ghostscript, empty when there is none.
std::string GhostscriptPath();
