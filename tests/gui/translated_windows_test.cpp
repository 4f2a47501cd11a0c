// The main window and the dialogs under the built catalogs: translated texts arrive, menus stay
// usable, and longer translations still fit their controls.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "dialogs/preferences_dialog.h"
#include "document/security.h"
#include "dialogs/security_dialog.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "support/temp_dir.h"

namespace
{

/// Starts the program in `dir` with the catalogs the build compiled and the given stored language.
PDFQuormerFrame* StartIn(const TempDir& dir, const std::string& langId)
{
    const std::filesystem::path built = std::string(PDFQ_BINARY_DIR) + "/languages";
    if (!std::filesystem::is_directory(built))
        return nullptr;
    std::filesystem::copy(built, dir / "languages", std::filesystem::copy_options::recursive);
    WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nLangID=" + langId + "\n");
    if (!wxGetApp().OnInit())
        return nullptr;
    return dynamic_cast<PDFQuormerFrame*>(wxTheApp->GetTopWindow());
}

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

std::string ItemLabel(PDFQuormerFrame* frame, int id)
{
    const wxMenuItem* item = frame->GetMenuBar()->FindItem(id);
    return item ? Utf8(item->GetItemLabel()) : "(no item)";
}

std::string ItemHelp(PDFQuormerFrame* frame, int id)
{
    const wxMenuItem* item = frame->GetMenuBar()->FindItem(id);
    return item ? Utf8(item->GetHelp()) : "(no item)";
}

std::string WindowLabel(PDFQuormerFrame* frame, int id)
{
    const wxWindow* window = frame->FindWindow(id);
    return window ? Utf8(window->GetLabel()) : "(no window)";
}

/// Labels of all windows of type T below `parent`, in creation order.
template <typename T>
std::vector<std::string> LabelsOf(wxWindow* parent)
{
    std::vector<std::string> labels;
    for (wxWindow* child : parent->GetChildren())
    {
        if (dynamic_cast<T*>(child))
            labels.push_back(Utf8(child->GetLabel()));
        for (const auto& label : LabelsOf<T>(child))
            labels.push_back(label);
    }
    return labels;
}

/// Mnemonic letter of a label (lower case), or 0 without one.
wxUniChar Mnemonic(const wxString& label)
{
    for (size_t i = 0; i + 1 < label.length(); ++i)
    {
        if (label[i] != '&')
            continue;
        if (label[i + 1] != '&')
            return wxString(label[i + 1]).Lower()[0];
        ++i;
    }
    return 0;
}

/// Every mnemonic appears once in the menu bar and once within each menu.
void ExpectUniqueMnemonics(wxMenuBar* bar)
{
    std::set<wxUniChar> titles;
    for (size_t m = 0; m < bar->GetMenuCount(); ++m)
    {
        const wxString title = bar->GetMenuLabel(m);
        const wxUniChar key = Mnemonic(title);
        EXPECT_NE(key, wxUniChar(0)) << Utf8(title);
        EXPECT_TRUE(titles.insert(key).second) << "menu bar mnemonic used twice: " << Utf8(title);

        std::set<wxUniChar> items;
        for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
        {
            const wxUniChar itemKey = Mnemonic(item->GetItemLabel());
            if (itemKey != 0)
            {
                EXPECT_TRUE(items.insert(itemKey).second)
                    << "mnemonic used twice in " << Utf8(title) << ": " << Utf8(item->GetItemLabel());
            }
        }
    }
}

/// Labels and check boxes are at least as wide as their text needs; a button's text fits
/// inside it with a little room (its best size adds the theme's generous padding and a
/// minimum width, which the fixed-size buttons of the dialogs do not need).
void ExpectLabelsFit(wxWindow* parent)
{
    constexpr int ButtonTextRoom = 8;
    for (wxWindow* child : parent->GetChildren())
    {
        if (dynamic_cast<wxButton*>(child))
        {
            const int textWidth = child->GetTextExtent(wxStripMenuCodes(child->GetLabel())).x;
            EXPECT_LE(textWidth + ButtonTextRoom, child->GetSize().x) << "cut off: " << Utf8(child->GetLabel());
        }
        else if (dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxCheckBox*>(child))
        {
            EXPECT_GE(child->GetSize().x, child->GetBestSize().x) << "cut off: " << Utf8(child->GetLabel());
        }
        ExpectLabelsFit(child);
    }
}

struct LanguageCase
{
    const char* langId;
    const char* fileMenu;
    const char* welcome;
    const char* securityNone;
    const char* quormItem;
    const char* quormButton;
    const char* browseButton;
};

void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << "LangID " << c.langId;
}

} // namespace

TEST(TranslatedMainWindow, ComesUpInGerman)
{
    TempDir dir(true);
    PDFQuormerFrame* frame = StartIn(dir, "87");
    ASSERT_NE(frame, nullptr) << "no built catalogs in " PDFQ_BINARY_DIR "/languages";

    wxMenuBar* bar = frame->GetMenuBar();
    EXPECT_EQ(Utf8(bar->GetMenuLabel(0)), "&Datei");
    EXPECT_EQ(Utf8(bar->GetMenuLabel(1)), "&Bearbeiten");
    EXPECT_EQ(Utf8(bar->GetMenuLabel(2)), "&Hilfe");
    const std::pair<int, const char*> menuItems[] = {{ID_ADD_FILES, "Dateien &hinzufügen\tCtrl+A"},
                                                     {ID_SECURITY, "Dokument&sicherheit\tCtrl+S"},
                                                     {ID_PREFERENCES, "Einstellungen\tAlt+ENTER"},
                                                     {ID_EXIT, "&Beenden\tAlt+F4"},
                                                     {ID_MOVE_DOWN, "Nach &unten\tCtrl+D"},
                                                     {ID_ABOUT, "Ü&ber"}};
    for (const auto& [id, label] : menuItems)
        EXPECT_EQ(ItemLabel(frame, id), label);
    EXPECT_EQ(ItemHelp(frame, ID_REMOVE), "Ausgewählte Datei entfernen");
    EXPECT_EQ(ItemHelp(frame, ID_PREFERENCES), "Einstellungen von ZAD Uzodave");

    EXPECT_EQ(Utf8(frame->GetTitle()), "ZAD Uzodave");
    EXPECT_EQ(Utf8(frame->GetStatusBar()->GetStatusText(0)), "Willkommen bei ZAD Uzodave");
    const std::pair<SecurityLevel, const char*> levels[] = {{SECURITY_40BIT, "Sicherheit: 40 Bit"},
                                                            {SECURITY_128BIT, "Sicherheit: 128 Bit"},
                                                            {SECURITY_AES256, "Sicherheit: 256-Bit-AES"},
                                                            {SECURITY_NONE, "Sicherheit: keine"}};
    for (const auto& [level, text] : levels)
    {
        frame->GetSecurity().level = level;
        frame->ShowSecurityStatus();
        EXPECT_EQ(Utf8(frame->GetStatusBar()->GetStatusText(1)), text);
    }

    const std::pair<int, const char*> buttons[] = {
        {ID_ADD_FILES, "Hinzufügen..."}, {ID_REMOVE, "Entfernen"},          {ID_MOVE_UP, "Nach oben"},
        {ID_QUORM, "Quormen"},           {ID_PREFERENCES, "Einstellungen"}, {ID_DEST_FILENAME, "Durchsuchen..."}};
    for (const auto& [id, label] : buttons)
        EXPECT_EQ(WindowLabel(frame, id), label);
    EXPECT_EQ(LabelsOf<wxStaticBox>(frame), (std::vector<std::string>{"Quelle", "Ziel"}));

    {
        // Two buttons of the Preferences dialog read the same in every language.
        PreferencesDialog preferences(frame, Preferences());
        EXPECT_EQ(Utf8(preferences.GetTitle()), "Einstellungen");
        EXPECT_EQ(LabelsOf<wxStaticBox>(&preferences),
                  (std::vector<std::string>{"Ghostscript", "Zusammenführungsmethode", "Optionen"}));
        EXPECT_EQ(Utf8(preferences.GetLeaveOpenBox()->GetLabel()), "ZAD Uzodave nach dem Quormen geöffnet lassen");
        EXPECT_EQ(Utf8(preferences.GetCopyMethodButton()->GetLabel()), "Seiten unverändert kopieren");
        EXPECT_EQ(LabelsOf<wxButton>(&preferences),
                  (std::vector<std::string>{"Browse...", "Defaults", "&Speichern", "&Abbrechen"}));
    }
    delete frame;
}

// Each case starts the application afresh, so each runs as its own test.
class TranslatedMainWindowTest : public ::testing::TestWithParam<LanguageCase>
{
};

TEST_P(TranslatedMainWindowTest, ShowsTheLanguageWithUsableMenusAndWholeLabels)
{
    const LanguageCase& c = GetParam();
    TempDir dir(true);
    PDFQuormerFrame* frame = StartIn(dir, c.langId);
    ASSERT_NE(frame, nullptr) << "no built catalogs in " PDFQ_BINARY_DIR "/languages";

    EXPECT_EQ(Utf8(frame->GetMenuBar()->GetMenuLabel(0)), c.fileMenu);
    EXPECT_EQ(Utf8(frame->GetStatusBar()->GetStatusText(0)), c.welcome);
    EXPECT_EQ(Utf8(frame->GetStatusBar()->GetStatusText(1)), c.securityNone);
    EXPECT_EQ(ItemLabel(frame, ID_QUORM), c.quormItem);
    EXPECT_EQ(WindowLabel(frame, ID_QUORM), c.quormButton);
    EXPECT_EQ(WindowLabel(frame, ID_DEST_DIRECTORY), c.browseButton);

    ExpectUniqueMnemonics(frame->GetMenuBar());
    ExpectLabelsFit(frame);
    {
        SCOPED_TRACE("Preferences");
        PreferencesDialog preferences(frame, Preferences());
        ExpectLabelsFit(&preferences);
    }
    {
        SCOPED_TRACE("Document Security");
        SecurityDialog security(frame, SecuritySettings());
        security.SetLevel(SECURITY_128BIT);
        ExpectLabelsFit(&security);
    }
    delete frame;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, TranslatedMainWindowTest,
    ::testing::Values(LanguageCase{"87", "&Datei", "Willkommen bei ZAD Uzodave", "Sicherheit: keine",
                                   "&Quormen\tCtrl+B", "Quormen", "Durchsuchen..."},
                      LanguageCase{"53", "&Filer", "Velkommen til ZAD Uzodave", "Sikkerhed: ingen", "&Quorm\tCtrl+B",
                                   "Quorm", "Gennemse..."},
                      LanguageCase{"108", "&File", "Benvenuti in ZAD Uzodave", "Sicurezza: nessuna", "&Quorma\tCtrl+B",
                                   "Quorma", "Sfoglia..."},
                      LanguageCase{"175", "&Archivo", "Bienvenido a ZAD Uzodave", "Seguridad: ninguna",
                                   "&Quormar\tCtrl+B", "Quormar", "Examinar..."}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string("LangID") + info.param.langId; });
