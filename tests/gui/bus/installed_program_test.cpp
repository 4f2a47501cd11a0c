// The installed program (from the package, PDFQ_INSTALLED_PROGRAM) as a user of the desktop
// meets it: in German from its installed catalog, with its icon found in the desktop's theme.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "support/bus_reader.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

TEST(InstalledProgram, SpeaksGermanFromItsCatalogAndItsIconIsInTheTheme)
{
    const char* installed = std::getenv("PDFQ_INSTALLED_PROGRAM");
    if (!installed || !*installed)
        GTEST_SKIP() << "PDFQ_INSTALLED_PROGRAM names no installed program";

    TempDir dir;
    // German (87), chosen before: the program asks for no language.
    WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nLangID=87\n");
    ProgramRun program(dir.Path(), {}, {}, installed);
    const BusObject application = WaitForApplication(program.Pid());
    ASSERT_TRUE(application) << "the program never showed on the bus: " << program.Output();
    const BusObject window = Windows(application).front();
    for (const char* menu : {"Datei", "Bearbeiten", "Hilfe"})
        EXPECT_TRUE(window.Find(WithRoleAndName(ATSPI_ROLE_MENU, menu))) << menu << "\n" << Describe(window);

    // The desktop's menus and docks find the icon its desktop entry names.
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    GtkIconTheme* theme = gtk_icon_theme_get_default();
    const std::pair<int, const char*> sizes[] = {{16, "/16x16/apps/pdfquormer.png"},
                                                 {32, "/32x32/apps/pdfquormer.png"},
                                                 {48, "/48x48/apps/pdfquormer.png"},
                                                 {128, "/scalable/apps/pdfquormer.svg"}};
    for (const auto& [size, file] : sizes)
    {
        GtkIconInfo* icon = gtk_icon_theme_lookup_icon(theme, "pdfquormer", size, GtkIconLookupFlags(0));
        ASSERT_TRUE(icon) << "no pdfquormer icon of " << size << " pixels in the theme";
        const std::string found = gtk_icon_info_get_filename(icon);
        g_object_unref(icon);
        EXPECT_NE(found.find(file), std::string::npos) << size << " pixels: " << found;
        EXPECT_TRUE(g_file_test(found.c_str(), G_FILE_TEST_IS_REGULAR)) << found;
    }
}
