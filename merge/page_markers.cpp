// The markers Ghostscript prints after each input, and each input's run between them.
#include "merge/page_markers.h"

#include "document/argument_template.h"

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
         << "/ZQM { (\\n"
         << PageMarker << ") print ZQC == flush } bind def";
    if (!postScript)
        return text;
    // One private file for the pages of every PostScript input in turn, named once:
    // Ghostscript 10.0 crashes after a few dozen temporary files made inside saves.
    text << " null (w) .tempfile closefile /ZQt exch def "
         // Before a PostScript input: the dictionary stack's depth, the document's device
         // and a save; then a quit that ends only this file, and a copy of the device,
         // without encryption, that writes the file's pages to the private file and turns
         // them as ps2pdf would (the document's device keeps PDF pages as they are).
         << "/ZQB { userdict /ZQl 0 put userdict /ZQg false put "
            "userdict /ZQn countdictstack put userdict /ZQd currentdevice put userdict /ZQs save put "
            "userdict /quit { stop } put "
            "mark /OutputFile ZQt /OwnerPassword () /UserPassword () /KeyLength 0 /EncryptionR 0 "
            "/AutoRotatePages "
         << PostScriptPageRotation
         << " currentdevice copydevice putdeviceprops setdevice } "
            "bind def "
         // After it: whatever it left on the stacks goes, the document's device comes back
         // and the restore takes back everything else. The copy closes at the restore, which
         // treats an unfinished last page as Ghostscript does at the end of the file alone;
         // then its pages join the document.
         << "/ZQE { clear countdictstack userdict /ZQn get sub { end } repeat false setglobal "
            "userdict /ZQd get setdevice userdict /ZQs get restore userdict /ZQt get run ZQM } bind def";
    return text;
}

/// Ghostscript reads DSC comments with one parser for the whole run, which takes no
/// header comment after the first file's end: %%Orientation of any PostScript input
/// but the first would be lost. These procedures stand in front of that parser and
/// hand the orientation comments of every input to the device that writes its pages,
/// as the parser hands them to a file run alone; everything else passes through.
wxString OrientationProcedures()
{
    wxString text;
    // Made in global memory, like the parser's own handler: the run's local memory at
    // its lowest level keeps what the inputs' pages leave, and Ghostscript 10.0 was seen
    // to crash there after some seventy inputs once these procedures were added to it.
    text << "currentglobal true setglobal "
            // The parser's handler, and the numbers pdfwrite takes for each orientation.
            "/ZQH currentuserparams /ProcessDSCComment get def "
            "/ZQO << /Portrait (0) /Landscape (1) /Upside-Down (2) /Seascape (3) >> def "
         // <value> <key> ZQP true: the value's orientation to the device; a value that is
         // none ("(atend)") is dropped, as the parser drops it.
         << "/ZQP { exch { token } stopped { pop false } if { exch pop //ZQO exch 2 copy known "
            "{ get 2 array astore { mark /DSC 3 -1 roll currentdevice putdeviceprops pop } stopped "
            "{ cleartomark } if } { pop pop pop } ifelse } { pop } ifelse true } bind def "
         // <comment> ZQR <taken>: an orientation comment of the input's own (not of a document
         // embedded in it) is taken; %%PageOrientation before the first page is the default
         // for every page, as in the parser.
         << "/ZQR { (%%BeginDocument) anchorsearch { pop pop userdict /ZQl get 1 add userdict /ZQl 3 -1 roll put "
            "false } { (%%EndDocument) anchorsearch { pop pop userdict /ZQl get 1 sub userdict /ZQl 3 -1 roll put "
            "false } { userdict /ZQl get 0 ne { pop false } { (%%Page:) anchorsearch { pop pop userdict /ZQg true "
            "put false } { (%%Orientation:) anchorsearch { pop /Orientation //ZQP exec } { (%%PageOrientation:) "
            "anchorsearch { pop userdict /ZQg get { /PageOrientation } { /Orientation } ifelse //ZQP exec } "
            "{ pop false } ifelse } ifelse } ifelse } ifelse } ifelse } ifelse } bind def "
         << "/ZQW { dup //ZQR exec { pop pop } { //ZQH dup null eq { pop pop pop } { exec } ifelse } ifelse } "
            "bind def << /ProcessDSCComment { userdict /ZQW get exec } >> setuserparams "
         // ZQB sets these for each input; they are defined here so that no comment finds them missing.
         << "/ZQl 0 def /ZQg false def setglobal";
    return text;
}
} // namespace

wxArrayString MarkerProcedures(bool postScript)
{
    wxArrayString arguments;
    if (postScript)
        arguments.Add("-dNOOUTERSAVE");
    arguments.Add("-c");
    arguments.Add(Procedures(postScript));
    if (postScript)
        arguments.Add(OrientationProcedures());
    arguments.Add("-f");
    return arguments;
}

wxArrayString MarkedInput(const wxString& path, bool postScript)
{
    wxArrayString arguments;
    if (!postScript)
    {
        for (const wxString& argument : {path, wxString("-c"), wxString("ZQM"), wxString("-f")})
            arguments.Add(argument);
        return arguments;
    }
    // The end is looked up in userdict itself: a dictionary the input left on the
    // stack could hide the name.
    for (const wxString& argument : {wxString("-c"), wxString("ZQB"), wxString("-f"), path, wxString("-c"),
                                     wxString("userdict /ZQE get exec"), wxString("-f")})
        arguments.Add(argument);
    return arguments;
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
