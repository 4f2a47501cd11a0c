// The main window and the dialogs under the built catalogs: translated texts arrive, every
// control has its own access key, and longer translations and larger text still fit their
// controls (the build also runs these at GDK_DPI_SCALE 1.25 and 1.5).
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "controls/password_field.h"
#include "dialogs/preferences_dialog.h"
#include "document/security.h"
#include "dialogs/security_dialog.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "support/merge_wait.h"
#include "support/temp_dir.h"

namespace
{

/// Starts the program in `dir` with the catalogs the build compiled, the given stored language
/// and the stored geometry (none when empty).
PDFQuormerFrame* StartIn(const TempDir& dir, const std::string& langId, const std::string& geometry = "")
{
    const std::filesystem::path built = std::string(PDFQ_BINARY_DIR) + "/languages";
    if (!std::filesystem::is_directory(built))
        return nullptr;
    std::filesystem::copy(built, dir / "languages", std::filesystem::copy_options::recursive);
    WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nLangID=" + langId + "\n" + geometry);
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

/// What is cut off below `parent`: labels, check boxes and radio buttons smaller than their
/// text needs; a button whose text does not fit inside it with a little room (its best size
/// adds the theme's generous padding and a minimum width, which the fixed-size buttons of the
/// dialogs do not need); a text field lower than its text; a password field that does not
/// show a password of ordinary length whole.
void CollectCutOff(wxWindow* parent, std::vector<std::string>& cut)
{
    constexpr int ButtonTextRoom = 8;
    constexpr int OrdinaryPassword = 12;
    for (wxWindow* child : parent->GetChildren())
    {
        if (!child->IsShown())
            continue;
        const wxSize size = child->GetSize();
        const wxSize best = child->GetBestSize();
        const std::string what = Utf8(child->GetLabel());
        if (dynamic_cast<wxButton*>(child))
        {
            const wxSize text = child->GetTextExtent(wxStripMenuCodes(child->GetLabel()));
            if (text.x + ButtonTextRoom > size.x || size.y < best.y)
                cut.push_back("button " + what);
        }
        else if (dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxCheckBox*>(child)
                 || dynamic_cast<wxRadioButton*>(child))
        {
            if (size.x < best.x || size.y < best.y)
                cut.push_back(what);
        }
        else if (auto* field = dynamic_cast<wxTextCtrl*>(child); field && !field->IsMultiLine())
        {
            // GTK's measure: wxWidgets measures an unrealized field from its font alone.
            int natural = 0;
            gtk_widget_get_preferred_height(field->GetHandle(), nullptr, &natural);
            if (size.y < natural)
                cut.push_back("a field lower than its text");
            if (field->HasFlag(wxTE_PASSWORD) && size.x < PasswordFieldWidth(field) * OrdinaryPassword / 20)
                cut.push_back("a password field");
        }
        CollectCutOff(child, cut);
    }
}

std::vector<std::string> CutOff(wxWindow* window)
{
    std::vector<std::string> cut;
    CollectCutOff(window, cut);
    return cut;
}

/// Nothing in the window is cut off, once GTK has laid it out.
void ExpectLabelsFit(wxWindow* window)
{
    WaitUntil([window] { return CutOff(window).empty(); }, std::chrono::seconds(2));
    for (const std::string& what : CutOff(window))
        ADD_FAILURE() << "cut off: " << what;
}

/// The access key of every button, check box, radio button and field label below `window`
/// (a field label is a text followed by its field), each once; `keys` holds those already
/// taken in the window (the menu bar's).
void ExpectAccessKeysEverywhere(wxWindow* window, std::set<wxUniChar>& keys)
{
    const wxWindowList& children = window->GetChildren();
    for (auto it = children.begin(); it != children.end(); ++it)
    {
        wxWindow* child = *it;
        const auto next = std::next(it);
        const bool labelsField = dynamic_cast<wxStaticText*>(child) && next != children.end()
                                 && (dynamic_cast<wxTextCtrl*>(*next) || dynamic_cast<wxChoice*>(*next));
        if (labelsField || dynamic_cast<wxButton*>(child) || dynamic_cast<wxCheckBox*>(child)
            || dynamic_cast<wxRadioButton*>(child))
        {
            const wxString label = child->GetLabel();
            const wxUniChar key = Mnemonic(label);
            EXPECT_NE(key, wxUniChar(0)) << "no access key: " << Utf8(label);
            if (key != 0)
            {
                EXPECT_TRUE(keys.insert(key).second) << "access key used twice: " << Utf8(label);
            }
        }
        ExpectAccessKeysEverywhere(child, keys);
    }
}

void ExpectAccessKeysEverywhere(wxWindow* window)
{
    std::set<wxUniChar> keys;
    ExpectAccessKeysEverywhere(window, keys);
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
                                                     {ID_PREFERENCES, "&Einstellungen\tAlt+ENTER"},
                                                     {ID_UNDO, "&Rückgängig\tCtrl+Z"},
                                                     {ID_EXIT, "&Beenden\tAlt+F4"},
                                                     {ID_MOVE_DOWN, "Nach &unten\tCtrl+D"},
                                                     {ID_ABOUT, "Ü&ber"}};
    for (const auto& [id, label] : menuItems)
        EXPECT_EQ(ItemLabel(frame, id), label);
    EXPECT_EQ(ItemHelp(frame, ID_REMOVE), "Ausgewählte Datei entfernen");
    EXPECT_EQ(ItemHelp(frame, ID_PREFERENCES), "Einstellungen von ZAD Uzodave");

    EXPECT_EQ(Utf8(frame->GetTitle()), "ZAD Uzodave");
    EXPECT_EQ(Utf8(frame->GetStatusBar()->GetStatusText(0)), "Willkommen bei ZAD Uzodave");
    const std::pair<SecurityLevel, const char*> levels[] = {{SecurityLevel::Bits40, "Sicherheit: 40 Bit"},
                                                            {SecurityLevel::Bits128, "Sicherheit: 128 Bit"},
                                                            {SecurityLevel::Aes256, "Sicherheit: 256-Bit-AES"},
                                                            {SecurityLevel::None, "Sicherheit: keine"}};
    for (const auto& [level, text] : levels)
    {
        frame->GetSecurity().level = level;
        frame->ShowSecurityStatus();
        EXPECT_EQ(Utf8(frame->GetStatusBar()->GetStatusText(1)), text);
    }

    const std::pair<int, const char*> buttons[] = {
        {ID_ADD_FILES, "Hinzu&fügen..."}, {ID_REMOVE, "&Entfernen"},          {ID_MOVE_UP, "Nach &oben"},
        {ID_QUORM, "&Quormen"},           {ID_PREFERENCES, "E&instellungen"}, {ID_DEST_FILENAME, "Durch&suchen..."}};
    for (const auto& [id, label] : buttons)
        EXPECT_EQ(WindowLabel(frame, id), label);
    EXPECT_EQ(LabelsOf<wxStaticBox>(frame), (std::vector<std::string>{"Quelle", "Ziel"}));

    {
        PreferencesDialog preferences(frame, Preferences());
        EXPECT_EQ(Utf8(preferences.GetTitle()), "Einstellungen");
        EXPECT_EQ(LabelsOf<wxStaticBox>(&preferences),
                  (std::vector<std::string>{"Ghostscript", "Zusammenführungsmethode", "Optionen"}));
        EXPECT_EQ(Utf8(preferences.GetLeaveOpenBox()->GetLabel()), "ZAD Uzodave nach dem Quormen geöffnet &lassen");
        EXPECT_EQ(Utf8(preferences.GetCopyMethodButton()->GetLabel()), "Seiten unverändert &kopieren");
        EXPECT_EQ(LabelsOf<wxButton>(&preferences),
                  (std::vector<std::string>{"Dur&chsuchen...", "S&tandardwerte", "&Speichern", "&Abbrechen"}));
    }
    delete frame;
}

// Each case starts the application afresh, so each runs as its own test.
class TranslatedMainWindowTest : public ::testing::TestWithParam<LanguageCase>
{
};

TEST_P(TranslatedMainWindowTest, ShowsTheLanguageWithAccessKeysAndWholeLabels)
{
    const LanguageCase& c = GetParam();
    TempDir dir(true);
    // At its minimum size, where the room is least.
    PDFQuormerFrame* frame = StartIn(dir, c.langId, "w=1\nh=1\n");
    ASSERT_NE(frame, nullptr) << "no built catalogs in " PDFQ_BINARY_DIR "/languages";
    WaitUntil([frame] { return frame->GetSize() == frame->GetMinSize(); });

    EXPECT_EQ(Utf8(frame->GetMenuBar()->GetMenuLabel(0)), c.fileMenu);
    EXPECT_EQ(Utf8(frame->GetStatusBar()->GetStatusText(0)), c.welcome);
    EXPECT_EQ(Utf8(frame->GetStatusBar()->GetStatusText(1)), c.securityNone);
    EXPECT_EQ(ItemLabel(frame, ID_QUORM), c.quormItem);
    EXPECT_EQ(WindowLabel(frame, ID_QUORM), c.quormButton);
    EXPECT_EQ(WindowLabel(frame, ID_DEST_DIRECTORY), c.browseButton);

    ExpectUniqueMnemonics(frame->GetMenuBar());
    ExpectLabelsFit(frame);
    {
        SCOPED_TRACE("main window");
        // The menu titles' keys are the window's too.
        std::set<wxUniChar> keys;
        for (size_t m = 0; m < frame->GetMenuBar()->GetMenuCount(); ++m)
            keys.insert(Mnemonic(frame->GetMenuBar()->GetMenuLabel(m)));
        ExpectAccessKeysEverywhere(frame, keys);
    }
    {
        SCOPED_TRACE("Preferences");
        PreferencesDialog preferences(frame, Preferences());
        ExpectLabelsFit(&preferences);
        ExpectAccessKeysEverywhere(&preferences);
    }
    {
        SCOPED_TRACE("Document Security");
        SecurityDialog security(frame, SecuritySettings());
        security.SetLevel(SecurityLevel::Bits128);
        ExpectLabelsFit(&security);
        ExpectAccessKeysEverywhere(&security);
    }
    delete frame;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, TranslatedMainWindowTest,
    ::testing::Values(LanguageCase{"1", "&File", "Welcome to ZAD Uzodave", "Security: none", "&Quorm\tCtrl+B", "&Quorm",
                                   "&Browse..."},
                      LanguageCase{"87", "&Datei", "Willkommen bei ZAD Uzodave", "Sicherheit: keine",
                                   "&Quormen\tCtrl+B", "&Quormen", "Dur&chsuchen..."},
                      LanguageCase{"53", "&Filer", "Velkommen til ZAD Uzodave", "Sikkerhed: ingen", "&Quorm\tCtrl+B",
                                   "&Quorm", "Genne&mse..."},
                      LanguageCase{"108", "&File", "Benvenuti in ZAD Uzodave", "Sicurezza: nessuna", "&Quorma\tCtrl+B",
                                   "&Quorma", "Sf&oglia..."},
                      LanguageCase{"175", "&Archivo", "Bienvenido a ZAD Uzodave", "Seguridad: ninguna",
                                   "&Quormar\tCtrl+B", "&Quormar", "E&xaminar..."}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string("LangID") + info.param.langId; });
