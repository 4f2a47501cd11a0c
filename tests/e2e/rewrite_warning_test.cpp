// The question before a Ghostscript rewrite that would lose a file's form fields: what it
// names, what each answer does, and the box that stops it being asked.
#include <gtest/gtest.h>

#include "support/pdf_fixture.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "dialogs/rewrite_warning_dialog.h"
#include "document/argument_template.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "frame/source_list.h"
#include "support/answer_dialog.h"
#include "support/expect_message.h"
#include "support/fixtures.h"
#include "support/frame_with_ghostscript.h"
#include "support/merge_wait.h"
#include "support/no_other_dialogs.h"
#include "support/temp_dir.h"

namespace
{
/// What the question showed when it was answered.
struct Seen
{
    // Stays false when the dialog never opens. Tests check it along with the other fields because
    // an untouched Seen already has copyOffered false, which would satisfy a test expecting no
    // copy button.
    bool asked = false;
    wxString report;
    bool copyOffered = false;
};

// Drives the frame through its own fields and menu event, with two one-page PDFs in the temporary
// folder: one holds a filled text field, the other has nothing to lose.
class RewriteWarningTest : public FrameWithGhostscriptTest
{
protected:
    std::string form;
    std::string plain;

    void SetUp() override
    {
        FrameWithGhostscriptTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so this one has to
        // stop by itself before it uses what the base prepares.
        if (HasFatalFailure())
            return;
        PdfFixture withField;
        QPDFObjectHandle page = withField.AddPage("Form");
        // Field and widget annotation share one dictionary, so the page's /Annots and the form's
        // /Fields both list it. The value "typed" is what the copying test looks for afterwards.
        QPDFObjectHandle field =
            withField.Object("<< /FT /Tx /T (name) /V (typed) /Type /Annot /Subtype /Widget /Rect [72 600 300 630] >>");
        field.replaceKey("/P", page);
        page.replaceKey("/Annots", QPDFObjectHandle::newArray({field}));
        withField.Pdf().getRoot().replaceKey("/AcroForm", QPDFObjectHandle::newDictionary(
                                                              {{"/Fields", QPDFObjectHandle::newArray({field})}}));
        form = dir / "form.pdf";
        withField.Save(form);
        PdfFixture other;
        other.AddPage("Plain");
        plain = dir / "plain.pdf";
        other.Save(plain);
    }

    void Quorm(const std::vector<std::string>& sources, const char* name = "merged")
    {
        // A test may merge twice; without this the second list would add to the first and the page
        // counts would be off.
        frame->GetSourceList()->RemoveAllFiles();
        wxArrayString list;
        for (const auto& source : sources)
            list.Add(wxString::FromUTF8(source));
        frame->AddSourceFiles(list);
        frame->GetDestinationFolderField()->ChangeValue(wxString::FromUTF8(dir.Path()));
        frame->GetDestinationFileField()->ChangeValue(name);
        wxCommandEvent event(wxEVT_MENU, ID_QUORM);
        event.SetEventObject(frame);
        // The handler runs inside this call and so does the question it opens, which is why
        // callers wrap the whole of Quorm in wxTEST_DIALOG. The merge may still be running on
        // return, hence the wait.
        frame->ProcessWindowEvent(event);
        ASSERT_TRUE(WaitForMerge(frame));
    }

    /// Answers the question with `id`, ticking "Do not ask again" when `stop`.
    static AnswerDialog<RewriteWarningDialog> Answer(Seen* seen, int id, bool stop = false)
    {
        // Copies the pointer, not the Seen, so the caller's Seen has to outlive the dialog. The
        // returned id becomes the dialog's result.
        return AnswerDialog<RewriteWarningDialog>([=](RewriteWarningDialog* dialog) {
            seen->asked = true;
            seen->report = dialog->GetReportField()->GetValue();
            seen->copyOffered = dialog->FindWindow(RewriteWarningDialog::ID_COPY_PAGES) != nullptr;
            // Set either way, so the outcome does not depend on how the box starts.
            dialog->GetDoNotAskBox()->SetValue(stop);
            return id;
        });
    }

    std::string Status() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }
    // Reads the stored setting rather than the frame's copy; "(none)" means nothing was written,
    // as distinct from a stored "0".
    std::string StoredWarning() const
    {
        return Settings(SettingsKeys::OptionsGroup).ReadText(SettingsKeys::WarnLossyRewrite, "(none)").utf8_string();
    }
};
} // namespace

TEST_F(RewriteWarningTest, NamesTheFileAndWhatItWouldLoseAndCancelRunsNothing)
{
    Seen seen;
    wxTEST_DIALOG(Quorm({plain, form}), Answer(&seen, wxID_CANCEL));

    EXPECT_TRUE(seen.asked);
    // The plain file comes first in the list, yet only the form is reported.
    EXPECT_EQ(seen.report, "\"" + form + "\": fillable form fields");
    EXPECT_TRUE(seen.copyOffered);
    EXPECT_EQ(Status(), "Quorming cancelled");
    // Just the two inputs remain: a cancelled run leaves no output behind.
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"form.pdf", "plain.pdf"}));
    EXPECT_EQ(StoredWarning(), "(none)");
    EXPECT_TRUE(frame->GetPreferences().warnLossyRewrite);
}

TEST_F(RewriteWarningTest, RewriteAnywayMergesAndDoNotAskAgainIsRemembered)
{
    Seen seen;
    wxTEST_DIALOG(Quorm({form, plain}), Answer(&seen, RewriteWarningDialog::ID_REWRITE_ANYWAY, true));

    EXPECT_TRUE(seen.asked);
    EXPECT_EQ(Status(), "Quorming completed");
    EXPECT_EQ(PdfPageCount(dir / "merged.pdf"), 2);
    EXPECT_EQ(StoredWarning(), "0");
    EXPECT_FALSE(frame->GetPreferences().warnLossyRewrite);

    // Asked no more: an unexpected question fails the test through the guard.
    Quorm({form, form, plain}, "again");
    EXPECT_EQ(Status(), "Quorming completed");
    // The form listed twice counts twice: 1 + 1 + 1 pages.
    EXPECT_EQ(PdfPageCount(dir / "again.pdf"), 3);

    // The next start reads the stored answer.
    auto* next = new PDFQuormerFrame("ZAD Uzodave", wxPoint(50, 50), wxSize(-1, -1));
    EXPECT_FALSE(next->GetPreferences().warnLossyRewrite);
    next->Destroy();
}

TEST_F(RewriteWarningTest, CopyPagesUnchangedRunsThisMergeByCopyingAndKeepsTheFieldFillable)
{
    Seen seen;
    wxTEST_DIALOG(Quorm({form, plain}), Answer(&seen, RewriteWarningDialog::ID_COPY_PAGES));

    EXPECT_TRUE(seen.asked);
    EXPECT_EQ(Status(), "Quorming completed");
    const JSON acroForm = Member(QpdfJson(dir / "merged.pdf"), "acroform");
    const std::vector<JSON> fields = Elements(Member(acroForm, "fields"));
    // Fatal, because the next lines index the first element.
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(Text(Member(fields[0], "fullname")), "name");
    // qpdf's JSON puts "u:" before a Unicode string value.
    EXPECT_EQ(Text(Member(fields[0], "value")), "u:typed");
    // Only this run: the chosen method and the question stay as they were.
    EXPECT_EQ(frame->GetPreferences().mergeMethod, MergeMethod::Ghostscript);
    EXPECT_TRUE(frame->GetPreferences().warnLossyRewrite);
}

TEST_F(RewriteWarningTest, CopyingIsNotOfferedForAListWithAPdfOnlyGhostscriptCanRepair)
{
    ASSERT_TRUE(WritePdf(dir / "whole.pdf", {"D1", "D2"}));
    // Cut just before its cross-reference table: libqpdf gives up, Ghostscript does not.
    const std::string whole = ReadFileText(dir / "whole.pdf");
    const std::string damaged = dir / "damaged.pdf";
    // Relies on a classic table: if "\nxref\n" were absent, npos + 1 would wrap to 0 and the file
    // would be empty.
    WriteFileText(damaged, whole.substr(0, whole.rfind("\nxref\n") + 1));

    Seen seen;
    SeenMessage recovered;
    // Two dialogs are expected in this order: the question, then the message about the recovered
    // file.
    wxTEST_DIALOG(Quorm({form, damaged}), Answer(&seen, RewriteWarningDialog::ID_REWRITE_ANYWAY),
                  CaptureAnyMessage(&recovered));

    EXPECT_TRUE(seen.asked);
    EXPECT_FALSE(seen.copyOffered);
    EXPECT_EQ(Status(), "Quorming completed");
    // One page from the form and two recovered from the damaged file.
    EXPECT_EQ(PdfPageCount(dir / "merged.pdf"), 3);
    EXPECT_TRUE(recovered.message.StartsWith("\"" + damaged + "\" was damaged: 2 pages recovered"))
        << recovered.message;
}
