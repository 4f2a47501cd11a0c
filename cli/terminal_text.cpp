// Messages of pdfquormer-merge on standard error and its help on standard output, in the terminal's encoding.
#include "cli/terminal_text.h"

#include <clocale>
#include <cstring>

#include <langinfo.h>

namespace
{
bool s_localEncoding = false;
}

void UseTerminalEncoding()
{
    // A locale the system lacks (only its catalog installed) still gets UTF-8, today's usual terminal.
    s_localEncoding = std::setlocale(LC_CTYPE, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0
                      && std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") != 0;
}

void WriteText(FILE* stream, const wxString& text)
{
    const wxScopedCharBuffer bytes = s_localEncoding ? text.mb_str(wxConvLibc) : text.utf8_str();
    std::fputs(bytes.data() ? bytes.data() : "", stream);
    std::fflush(stream);
}

void Complain(const wxString& message)
{
    WriteText(stderr, "pdfquormer-merge: " + message + (message.EndsWith("\n") ? "" : "\n"));
}
