// The markers Ghostscript prints after each input, and each input's run between them.
#include "merge/page_markers.h"

#include "core/command_split.h"

#include <cstdlib>
#include <cstring>

namespace
{
/// The procedures behind MarkerProcedures(), with short names because the list calls
/// them after every input.
wxString Procedures(bool postScript)
{
    wxString text;
    // Pages written so far. The one device parameter is asked for where Ghostscript
    // allows it: currentpagedevice copies pdfwrite's whole page device dictionary,
    // distiller parameters and all, each time the count has changed.
    text << "/ZQC /.special_op where { pop { /PageCount /GetDeviceParam .special_op { exch pop } "
            "{ currentpagedevice /PageCount get } ifelse } } { { currentpagedevice /PageCount get } } "
            "ifelse bind def "
         // The marker. The leading newline keeps it at the start of a line even after a
         // message that has none; flush makes it arrive while the run goes on.
         << "/ZQM { (\\n" << PageMarker << ") print ZQC == flush } bind def";
    if (!postScript)
        return text;
    // One private file for the pages of every PostScript input in turn, named once:
    // Ghostscript 10.0 crashes after a few dozen temporary files made inside saves.
    text << " null (w) .tempfile closefile /ZQt exch def "
         // Before a PostScript input: the dictionary stack's depth, the document's device
         // and a save; then a quit that ends only this file, and a copy of the device,
         // without encryption, that writes the file's pages to the private file.
         << "/ZQB { userdict /ZQn countdictstack put userdict /ZQd currentdevice put userdict /ZQs save put "
            "userdict /quit { stop } put "
            "mark /OutputFile ZQt /OwnerPassword () /UserPassword () /KeyLength 0 /EncryptionR 0 "
            "currentdevice copydevice putdeviceprops setdevice } bind def "
         // After it: whatever it left on the stacks goes, the document's device comes back
         // and the restore takes back everything else. The copy closes at the restore, which
         // treats an unfinished last page as Ghostscript does at the end of the file alone;
         // then its pages join the document.
         << "/ZQE { clear countdictstack userdict /ZQn get sub { end } repeat false setglobal "
            "userdict /ZQd get setdevice userdict /ZQs get restore userdict /ZQt get run ZQM } bind def";
    return text;
}
} // namespace

wxString MarkerProcedures(bool postScript)
{
    return wxString(postScript ? " -dNOOUTERSAVE" : "") + " -c \"" + Procedures(postScript) + "\" -f";
}

wxString MarkedInput(const wxString& path, bool postScript)
{
    const wxString quoted = " \"" + EscapeQuotes(path) + '"';
    if (!postScript)
        return quoted + " -c ZQM -f";
    // The end is looked up in userdict itself: a dictionary the input left on the
    // stack could hide the name.
    return " -c ZQB -f" + quoted + " -c \"userdict /ZQE get exec\" -f";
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
