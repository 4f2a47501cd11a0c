// The program comes up in the stored language and finds its catalogs.
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/statusbr.h>

#include <filesystem>
#include <ostream>

#include "app/app.h"
#include "frame/ids.h"
#include "frame/main_frame.h"
#include "support/temp_dir.h"

namespace
{

/// Compiles a small German catalog into the folder the program searches below the working directory.
void WriteGermanCatalog(const std::string& root, const std::string& folder)
{
    const std::string dir = root + "/languages/" + folder;
    std::filesystem::create_directories(dir);
    WriteFileText(dir + "/pdfquormer.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                          "msgid \"Welcome to ZAD Uzodave\"\nmsgstr \"Willkommen bei ZAD Uzodave\"\n\n"
                                          "msgid \"&File\"\nmsgstr \"&Datei\"\n\n"
                                          "msgid \"Security: none\"\nmsgstr \"Sicherheit: keine\"\n");
    int status = -1;
    RunCapture("msgfmt -o " + ShellQuote(dir + "/pdfquormer.mo") + " " + ShellQuote(dir + "/pdfquormer.po"), &status);
    ASSERT_EQ(status, 0);
}

struct LanguageCase
{
    const char* langId;
    bool withCatalog;
    const char* welcome;
    const char* fileMenu;
};

// Without it the test's listed name carries a dump of the pointers, new at every discovery.
void PrintTo(const LanguageCase& c, std::ostream* out)
{
    *out << "LangID " << c.langId << (c.withCatalog ? " with catalog" : " without catalog");
}

} // namespace

// Each case starts the application afresh, so each runs as its own test.
class LanguageStartTest : public ::testing::TestWithParam<LanguageCase>
{
};

TEST_P(LanguageStartTest, MainWindowComesUpInTheStoredLanguage)
{
    const LanguageCase& c = GetParam();
    TempDir dir(true);
    if (c.withCatalog)
        WriteGermanCatalog(dir.Path(), "de/LC_MESSAGES");
    WriteFileText(dir / "PDFQuormer.ini", std::string("[MainFrame]\nLangID=") + c.langId + "\n");

    ASSERT_TRUE(wxGetApp().OnInit());
    auto* frame = dynamic_cast<PDFQuormerFrame*>(wxTheApp->GetTopWindow());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0).utf8_string(), c.welcome);
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabel(0).utf8_string(), c.fileMenu);
    // Texts the catalog does not hold stay English.
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabel(1), "&Edit");
    delete frame;
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageStartTest,
                         ::testing::Values(LanguageCase{"87", true, "Willkommen bei ZAD Uzodave", "&Datei"},
                                           LanguageCase{"1", true, "Welcome to ZAD Uzodave", "&File"},
                                           LanguageCase{"87", false, "Welcome to ZAD Uzodave", "&File"},
                                           LanguageCase{"999", true, "Welcome to ZAD Uzodave", "&File"}),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) {
                             return std::string("LangID") + info.param.langId
                                    + (info.param.withCatalog ? "WithCatalog" : "WithoutCatalog");
                         });

/// Starts the program in the working directory and returns the status bar's welcome text.
std::string WelcomeAfterStart()
{
    if (!wxGetApp().OnInit())
        return "(start-up failed)";
    auto* frame = dynamic_cast<PDFQuormerFrame*>(wxTheApp->GetTopWindow());
    if (!frame)
        return "(no main window)";
    const std::string welcome = frame->GetStatusBar()->GetStatusText(0).utf8_string();
    delete frame;
    return welcome;
}

TEST(LanguageCatalogFolders, NerdyEnglishFallsBackToTheLanguagePartOfItsName)
{
    TempDir dir(true);
    // A German text under "en" proves which catalog was read.
    WriteGermanCatalog(dir.Path(), "en");
    WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nLangID=230\n");
    EXPECT_EQ(WelcomeAfterStart(), "Willkommen bei ZAD Uzodave");
}

TEST(LanguageCatalogFolders, CatalogDirectlyInTheLanguagesFolderIsFound)
{
    TempDir dir(true);
    WriteGermanCatalog(dir.Path(), ".");
    WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nLangID=87\n");
    EXPECT_EQ(WelcomeAfterStart(), "Willkommen bei ZAD Uzodave");
}

TEST(LanguageCatalogFolders, LanguageFolderComesBeforeTheSharedCatalog)
{
    TempDir dir(true);
    WriteGermanCatalog(dir.Path(), "de_DE");
    // The shared place comes after the full name's folders (and before the plain "de" ones).
    const std::string shared = dir.Path() + "/languages";
    WriteFileText(shared + "/pdfquormer.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                             "msgid \"Welcome to ZAD Uzodave\"\nmsgstr \"Shared catalog\"\n");
    int status = -1;
    RunCapture("msgfmt -o " + ShellQuote(shared + "/pdfquormer.mo") + " " + ShellQuote(shared + "/pdfquormer.po"),
               &status);
    ASSERT_EQ(status, 0);
    WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nLangID=87\n");
    EXPECT_EQ(WelcomeAfterStart(), "Willkommen bei ZAD Uzodave");
}
