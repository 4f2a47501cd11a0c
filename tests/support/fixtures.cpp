// Documents made by the tests themselves with Ghostscript.
#include "fixtures.h"

#include "temp_dir.h"

#include <fstream>

void WritePostScript(const std::string& path, const std::vector<std::string>& pageLabels)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "%!PS-Adobe-3.0\n%%Pages: " << pageLabels.size() << "\n%%EndComments\n";
    int page = 1;
    for (const auto& label : pageLabels)
    {
        out << "%%Page: " << page << " " << page << "\n"
            << "<< /PageSize [595 842] >> setpagedevice\n"
            << "/Helvetica findfont 24 scalefont setfont 72 700 moveto (" << label << ") show showpage\n";
        ++page;
    }
    out << "%%EOF\n";
}

bool WritePdf(const std::string& path, const std::vector<std::string>& pageLabels)
{
    const std::string ps = path + ".src.ps";
    WritePostScript(ps, pageLabels);
    int status = 0;
    RunCapture("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o " + ShellQuote(path) + " "
                   + ShellQuote(ps) + " 2>&1",
               &status);
    std::remove(ps.c_str());
    return status == 0;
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
    return std::stoi(info.substr(at + 6));
}

std::string PdfText(const std::string& path, const std::string& password)
{
    const std::string pw = password.empty() ? "" : "-upw " + ShellQuote(password) + " ";
    return RunCapture("pdftotext " + pw + ShellQuote(path) + " - 2>/dev/null");
}

std::string GhostscriptPath()
{
    std::string path = RunCapture("command -v gs");
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
        path.pop_back();
    return path;
}
