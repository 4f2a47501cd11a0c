// The rows of the source list as the native list asks for them.
#pragma once

#include <wx/dataview.h>

#include "frame/source_list.h"

/// What the native list asks for: the cells of the entries, by row.
class SourceListModel : public wxDataViewVirtualListModel
{
public:
    explicit SourceListModel(const PDFQuormerListBox& list) : m_list(list) {}

    void GetValueByRow(wxVariant& value, unsigned row, unsigned column) const override
    {
        value = m_list.GetCellText(row, static_cast<PDFQuormerListBox::Column>(column));
    }

    bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }

private:
    const PDFQuormerListBox& m_list;
};
