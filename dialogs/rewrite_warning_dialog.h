// The question before a Ghostscript rewrite that would lose parts of the inputs.
#pragma once

#include <wx/dialog.h>

#include "merge/merge_job.h"

class wxCheckBox;
class wxTextCtrl;

/// Names each file and what a rewrite would take from it, and asks whether to copy the
/// pages unchanged instead (offered only when that can take the list), rewrite anyway
/// or cancel; with a box to stop asking.
class RewriteWarningDialog : public wxDialog
{
public:
    /// What ShowModal returns for the two ways to go on; Cancel returns the escape id.
    enum
    {
        ID_COPY_PAGES = wxID_HIGHEST + 1,
        ID_REWRITE_ANYWAY
    };

    /// `report` holds one line per file; `canCopy` offers Copy Pages Unchanged.
    RewriteWarningDialog(wxWindow* parent, const wxString& report, bool canCopy);

    /// The answer for what ShowModal returned.
    static LossyRewriteAnswer AnswerFor(int id);
    bool DoNotAskAgain() const;

    wxTextCtrl* GetReportField() const { return m_report; }
    wxCheckBox* GetDoNotAskBox() const { return m_doNotAsk; }

private:
    void OnAnswer(wxCommandEvent& event);

    wxTextCtrl* m_report = nullptr;
    wxCheckBox* m_doNotAsk = nullptr;

    wxDECLARE_EVENT_TABLE();
};
