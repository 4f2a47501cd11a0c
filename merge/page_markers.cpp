#include "merge/page_markers.h"

#include "core/command_split.h"

#include <cstdlib>
#include <cstring>

wxString PageMarkerCommand()
{
    // The leading newline keeps the marker at the start of a line even when the input
    // ended with a message that has none; flush makes it arrive while the run goes on.
    return wxString(" -c \"(\\n") + PageMarker + ") print currentpagedevice /PageCount get == flush\" -f";
}

wxString MarkedInputList(const wxArrayString& sourcePaths)
{
    const wxString marker = PageMarkerCommand();
    wxString list;
    for (const auto& path : sourcePaths)
        list << " \"" << EscapeQuotes(path) << '"' << marker;
    return list;
}

bool IsPageMarkerLine(const std::string& line)
{
    const size_t length = std::strlen(PageMarker);
    if (line.compare(0, length, PageMarker) != 0 || line.size() == length)
        return false;
    for (size_t i = length; i < line.size(); ++i)
        if ((line[i] < '0' || line[i] > '9') && line[i] != '\r')
            return false;
    return true;
}

std::vector<int> ReadPageMarkers(const std::string& output)
{
    std::vector<int> counts;
    size_t start = 0;
    while (start < output.size())
    {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        if (IsPageMarkerLine(line))
            counts.push_back(std::atoi(line.c_str() + std::strlen(PageMarker)));
        start = end + 1;
    }
    return counts;
}

bool TemplateSelectsPages(const wxString& argsTemplate)
{
    for (const char* name : {"-dFirstPage", "-dLastPage", "-sPageList", "-SPageList", "-DFirstPage", "-DLastPage"})
        if (argsTemplate.Contains(name))
            return true;
    return false;
}
