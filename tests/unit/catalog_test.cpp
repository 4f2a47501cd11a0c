// The translation template follows the sources, and every catalog translates all of it
// in a form the program can use (accelerators, mnemonics, placeholders intact).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/languages.h"
#include "core/product_info.h"
#include "support/temp_dir.h"

namespace
{

const std::string PoDir = std::string(PDFQ_SOURCE_DIR) + "/po";
const std::string TemplatePath = PoDir + "/pdfquormer.pot";

struct CatalogEntry
{
    std::string msgstr;
    bool fuzzy = false;
};

/// Live (not obsolete) entries of a .po or .pot file by msgid (with its context, as
/// gettext keys it: context, '\4', msgid); the header is left out.
std::map<std::string, CatalogEntry> ReadCatalog(const std::string& path)
{
    std::map<std::string, CatalogEntry> entries;
    std::istringstream in(ReadFileText(path));
    std::string line;
    std::string context;
    std::string msgid;
    CatalogEntry entry;
    std::string* target = nullptr;
    bool haveEntry = false;

    auto finish = [&]() {
        if (haveEntry && !msgid.empty())
            entries[context.empty() ? msgid : context + '\4' + msgid] = entry;
        context.clear();
        msgid.clear();
        entry = CatalogEntry();
        target = nullptr;
        haveEntry = false;
    };
    auto unquote = [](const std::string& text) {
        std::string out;
        const size_t first = text.find('"');
        const size_t last = text.rfind('"');
        for (size_t i = first + 1; i < last; ++i)
        {
            if (text[i] != '\\' || i + 1 >= last)
            {
                out += text[i];
                continue;
            }
            const char c = text[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
        return out;
    };

    while (std::getline(in, line))
    {
        if (line.rfind("#,", 0) == 0)
        {
            if (haveEntry)
                finish();
            entry.fuzzy = line.find("fuzzy") != std::string::npos;
        }
        else if (line.rfind("msgctxt ", 0) == 0)
        {
            context = unquote(line);
            target = &context;
        }
        else if (line.rfind("msgid ", 0) == 0)
        {
            haveEntry = true;
            msgid = unquote(line);
            target = &msgid;
        }
        else if (line.rfind("msgstr ", 0) == 0 || line.rfind("msgstr[0] ", 0) == 0)
        {
            entry.msgstr = unquote(line);
            target = &entry.msgstr;
        }
        else if (line.rfind("msgid_plural", 0) == 0 || line.rfind("msgstr[", 0) == 0)
            target = nullptr;
        else if (!line.empty() && line[0] == '"' && target)
            *target += unquote(line);
        else if (line.empty() || line.rfind("#~", 0) == 0)
        {
            if (haveEntry)
                finish();
        }
    }
    finish();
    return entries;
}

std::set<std::string> Msgids(const std::map<std::string, CatalogEntry>& entries)
{
    std::set<std::string> ids;
    for (const auto& [id, entry] : entries)
        ids.insert(id);
    return ids;
}

std::string Listed(const std::vector<std::string>& texts)
{
    std::string out;
    for (const auto& t : texts)
        out += "\n  \"" + t + "\"";
    return out;
}

/// Number of mnemonic markers (a single '&'; "&&" is a literal ampersand).
int MnemonicCount(const std::string& text)
{
    int count = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i)
    {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&')
            ++i;
        else
            ++count;
    }
    return count;
}

/// Placeholders that must survive translation: printf conversions and the template's %NAME% fields.
std::vector<std::string> Placeholders(const std::string& text)
{
    static const std::regex pattern("%[A-Z]+%|%[-+ #0]*[0-9]*(\\.[0-9]+)?(l|ll|z)?[sdiuxXfgc%]");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    std::sort(found.begin(), found.end());
    return found;
}

/// The accelerator part of a menu label, tab included; empty without one.
std::string AfterTab(const std::string& text)
{
    const size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab);
}

std::string Leading(const std::string& text)
{
    return text.substr(0, text.find_first_not_of(" \n\t"));
}

std::string Trailing(const std::string& text)
{
    const size_t last = text.find_last_not_of(" \n\t");
    return last == std::string::npos ? text : text.substr(last + 1);
}

} // namespace

TEST(TranslationTemplate, HoldsExactlyTheTranslatedTextsOfTheSources)
{
    TempDir dir;
    const std::string fresh = dir / "fresh.pot";
    int status = -1;
    const std::string output = RunCapture(ShellQuote(std::string(PDFQ_SOURCE_DIR) + "/scripts/update-pot.sh") + " "
                                              + ShellQuote(fresh) + " 2>&1",
                                          &status);
    ASSERT_EQ(status, 0) << output;

    const std::set<std::string> fromSources = Msgids(ReadCatalog(fresh));
    const std::set<std::string> inTemplate = Msgids(ReadCatalog(TemplatePath));
    ASSERT_FALSE(fromSources.empty());

    std::vector<std::string> missing, stale;
    std::set_difference(fromSources.begin(), fromSources.end(), inTemplate.begin(), inTemplate.end(),
                        std::back_inserter(missing));
    std::set_difference(inTemplate.begin(), inTemplate.end(), fromSources.begin(), fromSources.end(),
                        std::back_inserter(stale));
    EXPECT_TRUE(missing.empty()) << "texts missing from po/pdfquormer.pot (run scripts/update-pot.sh):"
                                 << Listed(missing);
    EXPECT_TRUE(stale.empty()) << "texts in po/pdfquormer.pot that the sources no longer use:" << Listed(stale);
}

/// The file without its creation date, the one line that may differ between runs.
std::string WithoutCreationDate(const std::string& text)
{
    static const std::regex dateLine("\"POT-Creation-Date: [^\\n]*\\\\n\"\n");
    return std::regex_replace(text, dateLine, "");
}

// Regenerating the catalogs (cmake --build build --target pot) must leave the tree as committed.
TEST(TranslationTemplate, RegeneratingChangesNoCommittedFile)
{
    TempDir dir;
    const std::string fresh = dir / "fresh.pot";
    int status = -1;
    std::string output = RunCapture(ShellQuote(std::string(PDFQ_SOURCE_DIR) + "/scripts/update-pot.sh") + " "
                                        + ShellQuote(fresh) + " 2>&1",
                                    &status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(WithoutCreationDate(ReadFileText(fresh)) == WithoutCreationDate(ReadFileText(TemplatePath)))
        << "po/pdfquormer.pot differs from what scripts/update-pot.sh writes; run it and commit the result";

    for (const char* language : {"de", "da", "it", "es"})
    {
        const std::string po = PoDir + "/" + language + ".po";
        const std::string merged = dir / (std::string(language) + ".po");
        // The same merge as the script's, written beside instead of over the catalog.
        output = RunCapture("msgmerge --quiet --add-location=file --sort-by-file -o " + ShellQuote(merged) + " "
                                + ShellQuote(po) + " " + ShellQuote(fresh) + " 2>&1",
                            &status);
        ASSERT_EQ(status, 0) << output;
        EXPECT_TRUE(ReadFileText(merged) == ReadFileText(po))
            << "po/" << language << ".po changes when merged with the template; run scripts/update-pot.sh and commit";
    }
}

TEST(TranslationTemplate, LeavesOutTheTextsShownAsWritten)
{
    std::vector<std::string> fixed = {"Select language:", "Language", ProductVersion, ProductWebAddress};
    for (size_t i = 0; i < LanguageTableSize; ++i)
        fixed.push_back(LanguageTable[i].listText);

    const std::set<std::string> inTemplate = Msgids(ReadCatalog(TemplatePath));
    for (const auto& text : fixed)
        EXPECT_EQ(inTemplate.count(text), 0u) << "\"" << text << "\" must not pass through the catalog";
}

class CatalogTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(CatalogTest, TranslatesEveryTextOfTheTemplate)
{
    const std::string po = PoDir + "/" + GetParam() + ".po";
    ASSERT_TRUE(FileExists(po)) << po;
    int status = -1;
    const std::string output = RunCapture("msgfmt --check -o /dev/null " + ShellQuote(po) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << output;

    const auto catalog = ReadCatalog(po);
    std::vector<std::string> untranslated, fuzzy;
    for (const auto& id : Msgids(ReadCatalog(TemplatePath)))
    {
        const auto found = catalog.find(id);
        if (found == catalog.end() || found->second.msgstr.empty())
            untranslated.push_back(id);
        else if (found->second.fuzzy)
            fuzzy.push_back(id);
    }
    EXPECT_TRUE(untranslated.empty()) << "untranslated:" << Listed(untranslated);
    EXPECT_TRUE(fuzzy.empty()) << "fuzzy:" << Listed(fuzzy);
}

TEST_P(CatalogTest, KeepsWhatTheProgramReliesOn)
{
    // Names of things that are never translated.
    static const char* const kept[] = {"ZAD Uzodave", "Ghostscript", "gswin32c.exe", "PDF", "Acrobat"};

    for (const auto& [id, entry] : ReadCatalog(PoDir + "/" + GetParam() + ".po"))
    {
        const std::string& tr = entry.msgstr;
        if (tr.empty())
            continue;
        SCOPED_TRACE("msgid \"" + id + "\"");
        // The accelerator after the tab is parsed by the library in its English spelling.
        EXPECT_EQ(AfterTab(tr), AfterTab(id));
        EXPECT_EQ(MnemonicCount(tr), MnemonicCount(id)) << tr;
        EXPECT_EQ(Placeholders(tr), Placeholders(id)) << tr;
        EXPECT_EQ(std::count(tr.begin(), tr.end(), '\n'), std::count(id.begin(), id.end(), '\n')) << tr;
        // Fixed parts such as file-dialog filters are appended to some texts.
        EXPECT_EQ(Leading(tr), Leading(id)) << tr;
        EXPECT_EQ(Trailing(tr), Trailing(id)) << tr;
        for (const char* name : kept)
        {
            if (id.find(name) != std::string::npos)
            {
                EXPECT_NE(tr.find(name), std::string::npos) << tr;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, CatalogTest, ::testing::Values("de", "da", "it", "es"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Entries a native speaker corrected; each case names the fault it guards against.
TEST(CatalogWording, ReviewedEntriesSayWhatTheControlsDo)
{
    struct Case
    {
        const char* language;
        const char* msgid;
        const char* msgstr;
    };
    const Case cases[] = {
        // Listed under "cannot:", the box forbids printing at high quality.
        {"de", "&High Resolution Printing", "In &hoher Auflösung drucken"},
        {"da", "&High Resolution Printing", "Udskrive i &høj opløsning"},
        {"it", "&High Resolution Printing", "Stampare ad alta &risoluzione"},
        {"es", "&High Resolution Printing", "Imprimir en alta r&esolución"},
        // Verbs, like the rest of the list after "non si può:" / "no se puede:".
        {"it", "Content Access for &Visually Impaired", "Accedere al contenuto per ipo&vedenti"},
        {"es", "Content Access for &Visually Impaired", "Acceder al contenido para personas con discapacidad &visual"},
        // A group title, not a command.
        {"de", "Open", "Zum Öffnen"},
        // Two subjects; and not the name of the Windows folder.
        {"da", "&Arguments:  Note: %OUTFILE% and %INFILES% required.",
         "A&rgumenter:  Bemærk: %OUTFILE% og %INFILES% er påkrævede."},
        {"da", "Executable files ", "Kørbare filer "},
        // The same word as on the message boxes.
        {"es", "OK", "OK"},
    };
    for (const Case& c : cases)
    {
        const auto catalog = ReadCatalog(PoDir + "/" + c.language + ".po");
        const auto found = catalog.find(c.msgid);
        ASSERT_NE(found, catalog.end()) << c.language << ": " << c.msgid;
        EXPECT_EQ(found->second.msgstr, c.msgstr) << c.language << ": " << c.msgid;
    }
}
