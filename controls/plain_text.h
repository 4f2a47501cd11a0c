// A text that labels no control.
#pragma once

#include <wx/stattext.h>

/// A text that labels no control: a total, a note on progress. wxWidgets makes every
/// static text the label of the control that follows it, so a screen reader would
/// announce this text as that control's label.
class PlainText : public wxStaticText
{
public:
    using wxStaticText::wxStaticText;

protected:
    bool GTKWidgetNeedsMnemonic() const override { return false; }
};
