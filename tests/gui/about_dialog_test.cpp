// The About dialog: content, icon, placement, and its command.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <memory>
#include <vector>

#include "core/product_info.h"
#include "controls/link_label.h"
#include "dialogs/about_dialog.h"
#include "frame/ids.h"
#include "controls/app_icon.h"
#include "frame/main_frame.h"
#include "support/temp_dir.h"

#include <cstring>
#include <string>

namespace
{

/// The dialog's controls, found among its children.
struct AboutContent
{
    wxStaticBitmap* icon = nullptr;
    std::vector<wxStaticText*> texts;
    wxButton* ok = nullptr;
    LinkLabel* link = nullptr;

    explicit AboutContent(wxDialog* dialog)
    {
        for (wxWindow* child : dialog->GetChildren())
        {
            if (auto* l = dynamic_cast<LinkLabel*>(child))
                link = l;
            else if (auto* t = dynamic_cast<wxStaticText*>(child))
                texts.push_back(t);
            else if (auto* b = dynamic_cast<wxButton*>(child))
                ok = b;
            else if (auto* i = dynamic_cast<wxStaticBitmap*>(child))
                icon = i;
        }
    }
};

void CheckContent(AboutDialog* dialog)
{
    const AboutContent content(dialog);
    ASSERT_TRUE(content.icon && content.ok && content.link);
    ASSERT_EQ(content.texts.size(), 2u);
    const wxStaticText* version = content.texts[0];
    const wxStaticText* copyright = content.texts[1];

    EXPECT_EQ(content.icon->GetBitmap().GetSize(), wxSize(32, 32));
    EXPECT_EQ(version->GetLabel(), "ZAD Uzodave Version 1.1.2");
    EXPECT_EQ(version->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(version->GetFont().GetPointSize(), copyright->GetFont().GetPointSize() + 2);
    // Wide enough for its bold text on one line.
    EXPECT_GT(version->GetSize().x, version->GetTextExtent(version->GetLabel()).x);
    EXPECT_EQ(content.ok->GetId(), wxID_OK);
    EXPECT_EQ(content.ok->GetLabel(), "OK");
    EXPECT_TRUE(copyright->GetLabel().Contains("The ZAD Uzodave developers")) << copyright->GetLabel();

    const LinkLabel* link = content.link;
    EXPECT_EQ(link->GetLabel(), ProductWebAddress);
    EXPECT_EQ(link->GetAddress(), ProductWebAddress);
    EXPECT_EQ(link->GetName(), "statictextlink2");
    EXPECT_EQ(link->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_TRUE(link->GetFont().GetUnderlined());
    EXPECT_EQ(link->GetForegroundColour(), wxColour(0, 0, 255));
    EXPECT_EQ(link->GetBackgroundColour(), dialog->GetBackgroundColour());

    // The OK button beside the version line; the copyright and the link each on a row below.
    const wxRect versionRect = version->GetRect();
    EXPECT_GE(content.ok->GetPosition().x, versionRect.GetRight());
    EXPECT_LT(content.ok->GetPosition().y, versionRect.GetBottom());
    EXPECT_GT(copyright->GetPosition().y, versionRect.GetBottom());
    EXPECT_GT(link->GetPosition().y, copyright->GetRect().GetBottom());
    EXPECT_GT(version->GetPosition().x, content.icon->GetRect().GetRight());
    // Everything fits inside the fitted dialog.
    const wxSize client = dialog->GetClientSize();
    EXPECT_LE(link->GetRect().GetRight(), client.x);
    EXPECT_LE(link->GetRect().GetBottom(), client.y);
}

/// Checks the About dialog the frame opens and closes it with OK.
class ExpectAbout : public wxExpectModalBase<AboutDialog, ExpectAbout>
{
public:
    explicit ExpectAbout(const wxRect& frameRect) : m_frameRect(frameRect) {}

protected:
    int OnInvoked(AboutDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "About ZAD Uzodave");
        EXPECT_FALSE(dialog->HasFlag(wxRESIZE_BORDER));
        // Fitted to its content and centred on the frame, whatever the start box was.
        const wxRect rect = dialog->GetRect();
        EXPECT_NEAR(rect.x + rect.width / 2, m_frameRect.x + m_frameRect.width / 2, 1);
        EXPECT_NEAR(rect.y + rect.height / 2, m_frameRect.y + m_frameRect.height / 2, 1);
        CheckContent(dialog);
        return wxID_OK;
    }

private:
    wxRect m_frameRect;
};

/// Reads the bundle a static bitmap was given, which the class keeps to itself.
struct BundleOf : wxStaticBitmap
{
    static const wxBitmapBundle& Get(const wxStaticBitmap* bitmap) { return bitmap->*(&BundleOf::m_bitmapBundle); }
};

bool SamePixels(const wxBitmap& a, const wxBitmap& b)
{
    const wxImage ia = a.ConvertToImage();
    const wxImage ib = b.ConvertToImage();
    if (ia.GetSize() != ib.GetSize())
        return false;
    const size_t pixels = size_t(ia.GetWidth()) * ia.GetHeight();
    if (std::memcmp(ia.GetData(), ib.GetData(), pixels * 3) != 0)
        return false;
    return ia.HasAlpha() == ib.HasAlpha() && (!ia.HasAlpha() || std::memcmp(ia.GetAlpha(), ib.GetAlpha(), pixels) == 0);
}

} // namespace

TEST(AboutDialog, IconIsDrawnFromTheVectorImageAtEveryScale)
{
    TempDir dir(true);
    PDFQuormerFrame frame("ZAD Uzodave", wxPoint(40, 40), wxSize(500, 400));
    AboutDialog dialog(&frame, wxID_ANY, "About", wxPoint(120, 180), wxSize(340, 120));
    const wxStaticBitmap* icon = AboutContent(&dialog).icon;
    ASSERT_NE(icon, nullptr);
    const wxBitmapBundle& bundle = BundleOf::Get(icon);
    ASSERT_TRUE(bundle.IsOk());
    EXPECT_EQ(bundle.GetDefaultSize(), wxSize(32, 32));

    const wxBitmapBundle vector =
        wxBitmapBundle::FromSVGFile(std::string(PDFQ_SOURCE_DIR) + "/resources/icons/pdfquormer.svg", wxSize(32, 32));
    ASSERT_TRUE(vector.IsOk());
    for (int size : {32, 64, 96})
    {
        const wxBitmap shown = bundle.GetBitmap(wxSize(size, size));
        EXPECT_EQ(shown.GetSize(), wxSize(size, size));
        EXPECT_TRUE(SamePixels(shown, vector.GetBitmap(wxSize(size, size)))) << size << " pixels";
    }
    // Not the small bitmap blown up, which is what a HiDPI screen used to get.
    wxImage blownUp = AppIconBitmap(32).ConvertToImage();
    blownUp.Rescale(64, 64, wxIMAGE_QUALITY_BILINEAR);
    EXPECT_FALSE(SamePixels(bundle.GetBitmap(wxSize(64, 64)), wxBitmap(blownUp)));
}

TEST(AboutDialog, ShowsIconVersionCopyrightAndLink)
{
    TempDir dir(true);
    PDFQuormerFrame frame("ZAD Uzodave", wxPoint(40, 40), wxSize(500, 400));
    AboutDialog dialog(&frame, wxID_ANY, "About", wxPoint(120, 180), wxSize(340, 120));
    CheckContent(&dialog);

    // The link turns red under the pointer and back to blue when it leaves.
    LinkLabel* link = AboutContent(&dialog).link;
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    link->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(link->GetForegroundColour(), wxColour(255, 0, 0));
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    link->GetEventHandler()->ProcessEvent(leave);
    EXPECT_EQ(link->GetForegroundColour(), wxColour(0, 0, 255));
}

TEST(AboutDialog, AboutCommandOpensItCentredOnTheFrame)
{
    TempDir dir(true);
    // A frame smaller than the start box as well: the fitted dialog is centred all the same.
    for (const wxSize size : {wxSize(500, 400), wxSize(200, 100)})
    {
        auto frame = std::make_unique<PDFQuormerFrame>("ZAD Uzodave", wxPoint(150, 150), size);
        frame->SetSize(wxRect(wxPoint(150, 150), size));
        wxCommandEvent about(wxEVT_MENU, ID_ABOUT);
        about.SetEventObject(frame.get());
        wxTEST_DIALOG(frame->ProcessWindowEvent(about), ExpectAbout(frame->GetRect()));
    }
}
