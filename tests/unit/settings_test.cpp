#include <gtest/gtest.h>

#include <filesystem>

#include <wx/intl.h>

#include "core/languages.h"
#include "core/settings.h"
#include "support/temp_dir.h"

namespace
{

struct ReadCase
{
    const char* line; // what the file holds for the key, or nullptr for no line at all
    long integer;     // ReadInteger with default 7
    bool flag;
    const char* text; // ReadText with default "dflt"
};

} // namespace

TEST(Settings, ReadRulesForStoredValues)
{
    const ReadCase cases[] = {
        {nullptr, 7, false, "dflt"},
        {"", 7, false, "dflt"},
        {"1", 1, true, "1"},
        {"2", 2, false, "2"},
        {"0", 0, false, "0"},
        {"-8", -8, false, "-8"},
        {"01", 1, true, "01"},
        {"1x", 7, false, "1x"},
        {"one", 7, false, "one"},
        {"1.0", 7, false, "1.0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line ? c.line : "(absent)");
        TempDir dir(true);
        std::string content = "[Options]\n";
        if (c.line)
            content += std::string("Key=") + c.line + "\n";
        WriteFileText(dir / "PDFQuormer.ini", content);

        Settings settings("/Options");
        EXPECT_EQ(settings.ReadInteger("Key", 7), c.integer);
        EXPECT_EQ(settings.ReadFlag("Key"), c.flag);
        EXPECT_EQ(settings.ReadText("Key", "dflt").utf8_string(), c.text);
    }
}

TEST(Settings, TextComesBackExactlyAsWritten)
{
    TempDir dir(true);
    const wxString texts[] = {
        "-sOutputFile#\"%OUTFILE%\" -f %INFILES%",
        "$HOME/${X}/gs",
        "C:\\path\\with \"quotes\"\\",
        wxString::FromUTF8("Grüße €"),
        wxString(5000, 'a') + "end", // far beyond any old length limit
    };
    for (const auto& text : texts)
    {
        {
            Settings writer("/Ghostscript");
            writer.WriteText("GSArgs", text);
        }
        Settings reader("/Ghostscript");
        EXPECT_EQ(reader.ReadText("GSArgs"), text);
    }
}

TEST(Settings, FileIsInTheCurrentWorkingDirectoryAtEachAccess)
{
    TempDir first(true);
    Settings settings("/Destination");
    settings.WriteText("File", "one.pdf");
    EXPECT_EQ(SettingsFilePath().utf8_string(), first / "PDFQuormer.ini");
    {
        TempDir second(true);
        EXPECT_EQ(settings.ReadText("File", "none"), "none");
        settings.WriteText("File", "two.pdf");
        EXPECT_NE(ReadFileText(second / "PDFQuormer.ini").find("File=two.pdf"), std::string::npos);
    }
    EXPECT_EQ(settings.ReadText("File"), "one.pdf");
}

TEST(Settings, TwoOpenObjectsKeepEachOthersWrites)
{
    TempDir dir(true);
    Settings startup("/MainFrame");
    EXPECT_EQ(startup.ReadInteger("LangID", -1), -1);
    {
        Settings chooser("/MainFrame");
        chooser.WriteInteger("LangID", 87);
    }
    startup.WriteInteger("x", -8);
    Settings later("/MainFrame");
    EXPECT_EQ(later.ReadInteger("LangID", -1), 87);
    EXPECT_EQ(later.ReadInteger("x", 50), -8);
}

TEST(Settings, WritesIniLayoutWithGroupsAsSections)
{
    TempDir dir(true);
    Settings settings("/Options");
    settings.WriteFlag("LeaveOpen", true);
    settings.WriteFlag("OpenFile", false);
    settings.SetGroup("/MainFrame");
    settings.WriteInteger("w", 640);
    const std::string file = ReadFileText(dir / "PDFQuormer.ini");
    EXPECT_NE(file.find("[Options]\nLeaveOpen=1\nOpenFile=0\n"), std::string::npos) << file;
    EXPECT_NE(file.find("[MainFrame]\nw=640\n"), std::string::npos) << file;
}

TEST(Settings, MissingOrUnwritableFileIsSilent)
{
    TempDir dir(true);
    Settings settings("/MainFrame");
    EXPECT_EQ(settings.ReadInteger("x", 50), 50);
    EXPECT_FALSE(settings.HasKey("x"));
    // A folder in the file's place: the write is lost, nothing is raised or shown.
    std::filesystem::create_directory(dir / "PDFQuormer.ini");
    settings.WriteInteger("x", 3);
    EXPECT_EQ(settings.ReadInteger("x", 50), 50);
}

TEST(Languages, StoredCodesMapToLibraryLanguagesAndBack)
{
    const std::pair<long, int> builtIn[] = {
        {0, wxLANGUAGE_DEFAULT},   {53, wxLANGUAGE_DANISH},   {87, wxLANGUAGE_GERMAN},
        {108, wxLANGUAGE_ITALIAN}, {175, wxLANGUAGE_SPANISH},
    };
    for (const auto& [stored, language] : builtIn)
    {
        EXPECT_EQ(LanguageFromStoredCode(stored), language) << stored;
        EXPECT_EQ(StoredCodeFromLanguage(language), stored) << stored;
    }
    EXPECT_EQ(LanguageFromStoredCode(230), NerdyEnglishLanguage());
    EXPECT_EQ(LanguageFromStoredCode(231), DeveloperLanguage());
    EXPECT_EQ(StoredCodeFromLanguage(NerdyEnglishLanguage()), 230);
    EXPECT_EQ(StoredCodeFromLanguage(DeveloperLanguage()), 231);
    EXPECT_GT(NerdyEnglishLanguage(), wxLANGUAGE_USER_DEFINED);
    EXPECT_NE(NerdyEnglishLanguage(), DeveloperLanguage());
    // 1 is reserved for an undetermined language; other unknown numbers run untranslated too.
    for (long unknown : {1L, 2L, 229L, 5000L, -7L})
        EXPECT_EQ(LanguageFromStoredCode(unknown), wxLANGUAGE_UNKNOWN) << unknown;
}

TEST(Languages, ListHasTheSevenEntriesInOrderWithTheirCodes)
{
    ASSERT_EQ(LanguageTableSize, 7u);
    const long codes[] = {0, 231, 53, 87, 108, 175, 230};
    for (size_t i = 0; i < LanguageTableSize; ++i)
        EXPECT_EQ(LanguageTable[i].storedCode, codes[i]) << LanguageTable[i].listText;
    EXPECT_STREQ(LanguageTable[0].listText, "System default");
    EXPECT_STREQ(LanguageTable[6].listText, "English (Nerdy)");
}
