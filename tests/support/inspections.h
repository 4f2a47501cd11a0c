// Inspections as the inspection would find them, for tests of what is made from them.
#pragma once

#include "document/input_inspection.h"

inline InputInspection PdfInspection(int pages, bool labels = false)
{
    InputInspection inspection;
    inspection.kind = InputKind::Pdf;
    inspection.pages = pages;
    inspection.hasPageLabels = labels;
    return inspection;
}

/// A PDF libqpdf could not open, left to Ghostscript: its pages are unknown.
inline InputInspection DamagedPdfInspection()
{
    InputInspection inspection;
    inspection.kind = InputKind::Pdf;
    inspection.damaged = true;
    return inspection;
}

inline InputInspection PostScriptInspection()
{
    InputInspection inspection;
    inspection.kind = InputKind::PostScript;
    return inspection;
}
