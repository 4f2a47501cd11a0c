// Decoding Ghostscript's kept output for display.
#include "merge/ghostscript_output.h"

#include <wx/strconv.h>

#include "process/child_process.h"

// Cuts the kept output at line feeds, drops one trailing carriage return per line and decodes what
// `skip` lets through; `skip` sees the raw bytes.
wxArrayString OutputLines(const ProcessResult& result, const std::function<bool(const std::string&)>& skip)
{
    const std::string& data = result.output;
    size_t start = 0;
    // The kept tail may begin inside a line.
    if (result.outputCut)
    {
        const size_t firstBreak = data.find('\n');
        // A cut tail without any line break is all fragment, so no line is returned.
        start = firstBreak == std::string::npos ? data.size() : firstBreak + 1;
    }
    wxArrayString lines;
    while (start < data.size())
    {
        size_t end = data.find('\n', start);
        if (end == std::string::npos)
            end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = end + 1;
        if (skip && skip(line))
            continue;
        wxString text = wxString::FromUTF8(line.data(), line.size());
        // FromUTF8 gives an empty string for invalid bytes, while Latin-1 has a character for
        // every byte.
        if (text.empty() && !line.empty())
            text = wxString(line.data(), wxConvISO8859_1, line.size());
        lines.Add(text);
    }
    return lines;
}
