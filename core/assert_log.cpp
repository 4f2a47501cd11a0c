// The release builds' assertion handler: a failed library check is logged, the program goes on.
#include "core/assert_log.h"

#include <cstdio>

void LogAssertionAndContinue(const wxString& file, int line, const wxString& func, const wxString& cond,
                             const wxString& msg)
{
    // Not through wxLog: its GUI target would show the very dialog this replaces.
    std::fprintf(stderr, "pdfquormer: assertion \"%s\" failed in %s (%s:%d)%s%s\n", cond.utf8_str().data(),
                 func.utf8_str().data(), file.utf8_str().data(), line, msg.empty() ? "" : ": ", msg.utf8_str().data());
}
