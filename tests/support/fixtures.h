// Documents made by the tests themselves, and small file helpers.
#pragma once

#include <string>
#include <vector>

/// Writes a PostScript document with one page per label, each page showing its label.
void WritePostScript(const std::string& path, const std::vector<std::string>& pageLabels);
/// Writes a PDF with one page per label by running Ghostscript on a PostScript fixture.
/// Returns false when Ghostscript failed.
bool WritePdf(const std::string& path, const std::vector<std::string>& pageLabels);
/// Number of pages of a PDF according to pdfinfo (-1 when it cannot tell);
/// `password` opens an encrypted one.
int PdfPageCount(const std::string& path, const std::string& password = "");
/// Text of a PDF according to pdftotext, pages in order.
std::string PdfText(const std::string& path, const std::string& password = "");
/// Width and height of a PDF's page (from 1) as a viewer shows it, its box turned by its
/// /Rotate, as pdfinfo reads them ("842x595"); empty when pdfinfo cannot tell.
std::string ShownPageSize(const std::string& path, int page);
/// Which way the words of four letters or more on a PDF's page run as it is shown, by
/// pdftotext's boxes: "across", "down" (turned a quarter either way), "mixed", or "none".
std::string TextDirection(const std::string& path, int page);
/// Path of the system's Ghostscript, empty when there is none.
std::string GhostscriptPath();
