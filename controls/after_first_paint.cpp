// Work put off until a window has painted for the first time.
#include "controls/after_first_paint.h"

#include <wx/window.h>

#include <memory>

void AfterFirstPaint(wxWindow* window, std::function<void()> work)
{
    auto pending = std::make_shared<std::function<void()>>(std::move(work));
    window->Bind(wxEVT_PAINT, [window, pending](wxPaintEvent& event) {
        event.Skip();
        if (!*pending)
            return;
        // Queued behind the rest of this painting round; dropped with the window.
        window->CallAfter(std::move(*pending));
        *pending = nullptr;
    });
}
