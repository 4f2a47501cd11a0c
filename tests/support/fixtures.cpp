// Documents made by the tests themselves, and what pdfinfo and pdftotext read in them.
#include "support/fixtures.h"

#include "support/pdf_fixture.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

// Makes small documents for tests and reads documents back through command-line tools. The writers
// produce PostScript and the slow PDF as plain text and other PDFs through PdfFixture. The readers
// run pdfinfo, pdftotext or qpdf in a shell and either return the output or pick values out of it.
// Nothing is kept between calls, so each reader sees the file as it is at that moment. Paths and
// passwords go through ShellQuote because they become part of a shell command.
void WritePostScript(const std::string& path, const std::vector<std::string>& pageLabels)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "%!PS-Adobe-3.0\n%%Pages: " << pageLabels.size() << "\n%%EndComments\n";
    int page = 1;
    for (const auto& label : pageLabels)
    {
        // The label goes unescaped into a PostScript string, so it must hold no backslash or
        // unbalanced parenthesis.
        out << "%%Page: " << page << " " << page << "\n"
            << "<< /PageSize [595 842] >> setpagedevice\n"
            << "/Helvetica findfont 24 scalefont setfont 72 700 moveto (" << label << ") show showpage\n";
        ++page;
    }
    out << "%%EOF\n";
}

bool WritePdf(const std::string& path, const std::vector<std::string>& pageLabels, const std::string& userPassword,
              const std::string& ownerPassword)
{
    // PdfFixture reports trouble by throwing; callers get false instead, without the reason.
    try
    {
        PdfFixture pdf;
        // A4, as the PostScript fixtures' pages.
        for (const auto& label : pageLabels)
            pdf.AddPage(label).replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 595 842]"));
        pdf.Save(path, userPassword, ownerPassword);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

int PdfPageCount(const std::string& path, const std::string& password)
{
    int status = 0;
    const std::string pw = password.empty() ? "" : "-upw " + ShellQuote(password) + " ";
    const std::string info = RunCapture("pdfinfo " + pw + ShellQuote(path) + " 2>/dev/null", &status);
    if (status != 0)
        return -1;
    const auto at = info.find("Pages:");
    if (at == std::string::npos)
        return -1;
    // Six is the length of "Pages:"; stoi skips the padding after it, so "Pages:   3" gives 3.
    return std::stoi(info.substr(at + 6));
}

std::string PdfText(const std::string& path, const std::string& password)
{
    const std::string pw = password.empty() ? "" : "-upw " + ShellQuote(password) + " ";
    return RunCapture("pdftotext " + pw + ShellQuote(path) + " - 2>/dev/null");
}

std::string ShowEncryption(const std::string& path, const std::string& passwordBytes)
{
    // Standard error is merged in, so a refused password shows up in the returned text.
    return RunCapture("qpdf --show-encryption --password-mode=bytes --password=" + ShellQuote(passwordBytes) + " "
                      + ShellQuote(path) + " 2>&1");
}

std::string ShownPageSize(const std::string& path, int page)
{
    const std::string pages = " -f " + std::to_string(page) + " -l " + std::to_string(page) + " ";
    const std::string info = RunCapture("pdfinfo" + pages + ShellQuote(path) + " 2>/dev/null");
    char prefix[32];
    // The page number is padded to four columns to match pdfinfo's per-page lines: page 3 gives
    // "Page    3".
    std::snprintf(prefix, sizeof prefix, "Page %4d", page);
    const size_t length = std::strlen(prefix);
    double width = 0, height = 0;
    int rotation = 0;
    std::istringstream lines(info);
    bool sized = false;
    for (std::string line; std::getline(lines, line);)
    {
        // The offsets 6 and 5 step over " size:" and " rot:", leaving the numbers to parse.
        if (line.rfind(std::string(prefix) + " size:", 0) == 0)
            sized = std::sscanf(line.c_str() + length + 6, "%lf x %lf", &width, &height) == 2;
        else if (line.rfind(std::string(prefix) + " rot:", 0) == 0)
            rotation = std::atoi(line.c_str() + length + 5);
    }
    if (!sized)
        return "";
    // A quarter turn either way swaps the sides: 595 x 842 with rotation 90 is shown as 842x595,
    // while 180 leaves it alone.
    if (rotation % 180 != 0)
        std::swap(width, height);
    std::ostringstream shown;
    shown << width << 'x' << height;
    return shown.str();
}

std::string TextDirection(const std::string& path, int page)
{
    const std::string pages = " -f " + std::to_string(page) + " -l " + std::to_string(page) + " ";
    const std::string boxes = RunCapture("pdftotext -bbox" + pages + ShellQuote(path) + " - 2>/dev/null");
    int across = 0, down = 0;
    size_t at = 0;
    // <word xMin="..." yMin="..." xMax="..." yMax="...">text</word>, in shown coordinates.
    while ((at = boxes.find("<word ", at)) != std::string::npos)
    {
        double xMin, yMin, xMax, yMax;
        const size_t end = boxes.find('>', at);
        const size_t close = boxes.find("</word>", end);
        // An incomplete or unreadable word element ends the scan; words counted so far still
        // decide the answer.
        if (end == std::string::npos || close == std::string::npos
            || std::sscanf(boxes.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin,
                           &yMin, &xMax, &yMax)
                   != 4)
            break;
        // The difference is the text's length in bytes between the tags, 4 for "Page". Shorter
        // words are skipped, as their boxes can be taller than wide even when they run across. A
        // square box counts as down.
        if (close - end - 1 >= 4)
            ++(xMax - xMin > yMax - yMin ? across : down);
        // Resuming at the closing tag makes the next search find the following word, not this one
        // again.
        at = close;
    }
    if (across + down == 0)
        return "none";
    return down == 0 ? "across" : across == 0 ? "down" : "mixed";
}

void WriteSlowPdf(const std::string& path, int brokenLines)
{
    std::string text = "%PDF-1.4\n"
                       "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                       "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                       "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj\n";
    // Each line adds two bytes, a space and a newline, so 8000 lines make 16000 bytes between the
    // last object and the trailer.
    for (int line = 0; line < brokenLines; ++line)
        text += " \n";
    text += "trailer << /Root 1 0 R >>\n%%EOF\n";
    WriteFileText(path, text);
}

std::string GhostscriptPath()
{
    // The shell prints the path with a newline, which must go before the path can be used; no
    // output leaves it empty.
    std::string path = RunCapture("command -v gs");
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
        path.pop_back();
    return path;
}
