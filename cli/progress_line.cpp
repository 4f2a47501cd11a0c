// The one line of progress pdfquormer-merge redraws on a terminal.
#include "cli/progress_line.h"

#include <wx/intl.h>

#include <algorithm>

namespace
{
constexpr int BarWidth = 24;
}

wxString ProgressLine(const MergeProgress& progress, const std::vector<int>& pages, int width)
{
    const double fraction = std::clamp(progress.fraction, 0.0, 1.0);
    const int filled = progress.fraction < 0 ? 0 : int(fraction * BarWidth + 0.5);
    wxString line = "[" + wxString('#', filled) + wxString('.', BarWidth - filled) + "]";
    line += progress.fraction < 0 ? wxString("     ") : wxString::Format(" %3d%%", int(fraction * 100 + 0.5));
    // TRANSLATORS: progress of a merge on a terminal: files finished of all files
    line += "  " + wxString::Format(_("files %d/%d"), int(progress.inputsDone), int(progress.inputs));
    if (!pages.empty() && std::none_of(pages.begin(), pages.end(), [](int p) { return p < 0; }))
    {
        const size_t done = std::min(progress.inputsDone, pages.size());
        int pagesDone = 0;
        for (size_t i = 0; i < done; ++i)
            pagesDone += pages[i];
        int total = pagesDone;
        for (size_t i = done; i < pages.size(); ++i)
            total += pages[i];
        // TRANSLATORS: progress of a merge on a terminal: pages of the finished files of all pages
        line += "  " + wxString::Format(_("pages %d/%d"), pagesDone, total);
    }
    if (width > 0 && int(line.length()) > width)
        line.Truncate(size_t(width));
    return line;
}
