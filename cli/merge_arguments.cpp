// The command line of pdfquormer-merge read into one merge's choices.
#include "cli/merge_arguments.h"

#include <wx/intl.h>

#include <optional>

#include "document/page_range.h"

// Turns the argument list into one MergeArguments in a single pass, then checks what only the
// whole command line can show. Page and rotation options collect in a pending PageChoice, which
// the next input takes and which then starts afresh, so choices stay in step with inputs. The
// first error is kept and ends the pass. ReadAllowed uses a word's index in this table as the
// index of its restriction tick, so the order must match the ticks; the usage text lists the same
// words.
const std::array<const char*, PermissionCount> PermissionWords = {"print",    "modify",     "copy",
                                                                  "annotate", "fill-forms", "accessibility",
                                                                  "assemble", "print-high"};

namespace
{
/// "none" restricts everything; otherwise each word allows one thing.
bool ReadAllowed(const wxString& list, PermissionTicks* restrictions, wxString* unknown)
{
    // Everything starts restricted and each word clears one tick: "print,copy" clears 0 and 2 and
    // leaves the other six set. A repeated --allow starts over, so the last list counts.
    restrictions->fill(true);
    if (list == "none")
        return true;
    // The '\0' means no escape character. An empty word, as between two commas, matches no entry
    // and is refused, and so is "none" beside other words.
    for (const wxString& word : wxSplit(list, ',', '\0'))
    {
        size_t i = 0;
        while (i < PermissionCount && word != PermissionWords[i])
            ++i;
        if (i == PermissionCount)
        {
            *unknown = word;
            return false;
        }
        (*restrictions)[i] = false;
    }
    return true;
}

// The match is exact, case included: "AES256" gives nullopt, which the caller reports as an
// unknown level.
std::optional<SecurityLevel> ReadLevel(const wxString& text)
{
    if (text == "none")
        return SecurityLevel::None;
    if (text == "40")
        return SecurityLevel::Bits40;
    if (text == "128")
        return SecurityLevel::Bits128;
    if (text == "aes256")
        return SecurityLevel::Aes256;
    return std::nullopt;
}
} // namespace

MergeArguments ReadMergeArguments(const std::vector<wxString>& arguments)
{
    MergeArguments result;
    PageChoice next;
    // Still true after the loop only when --pages or --rotate had no input after it.
    bool nextChosen = false;
    // Kept apart from the ticks because they cannot tell: --allow with all eight words leaves
    // every tick false, just like no --allow.
    bool allowGiven = false;
    bool optionsEnd = false;
    // Keeps the first error only. It does not leave the option's branch, so values may still be
    // stored after it; the loop then ends and the caller reports the error.
    auto fail = [&result](const wxString& error) {
        if (result.error.empty())
            result.error = error;
    };

    for (size_t i = 0; i < arguments.size() && result.error.empty(); ++i)
    {
        const wxString& argument = arguments[i];
        // A lone "-" is an input rather than an option, and so is an argument starting with "-"
        // once "--" was seen.
        if (optionsEnd || argument == "-" || !argument.StartsWith("-"))
        {
            result.inputs.Add(argument);
            // Pushed for an input without options too, to keep one choice per input: "a.pdf
            // --rotate 90 b.pdf" gives a.pdf the default and b.pdf one quarter turn.
            result.choices.push_back(next);
            next = PageChoice();
            nextChosen = false;
            continue;
        }
        if (argument == "--")
        {
            optionsEnd = true;
            continue;
        }

        wxString name = argument;
        std::optional<wxString> value;
        // Only long options split, at the first "=", so "--output=a=b.pdf" has the value
        // "a=b.pdf". "-o=x" stays whole and is refused as unknown.
        if (argument.StartsWith("--") && argument.Find('=') != wxNOT_FOUND)
        {
            name = argument.BeforeFirst('=');
            value = argument.AfterFirst('=');
        }
        auto flag = [&](bool* target) {
            // Tests whether a value was given, not whether it has text: "--quiet=" is refused too.
            if (value)
                // TRANSLATORS: an option of the command line, such as --quiet
                return fail(wxString::Format(_("The option %s takes no value."), name));
            *target = true;
        };
        // The option's value, from "=value" or the next argument.
        auto takeValue = [&]() -> std::optional<wxString> {
            if (value)
                return value;
            // Steps the loop's own index, so the value is not read again as an argument. It is
            // taken even if it starts with "-", which "--user-password-file -" needs.
            if (i + 1 < arguments.size())
                return arguments[++i];
            // TRANSLATORS: an option of the command line, such as --pages
            fail(wxString::Format(_("The option %s needs a value."), name));
            return std::nullopt;
        };

        if (name == "-h" || name == "--help")
            flag(&result.help);
        else if (name == "--version")
            flag(&result.version);
        else if (name == "-q" || name == "--quiet")
            flag(&result.quiet);
        else if (name == "--no-clobber")
            flag(&result.noClobber);
        else if (name == "--pad-odd")
            flag(&result.padOddFiles);
        else if (name == "--bookmark-each-file")
            flag(&result.bookmarkEachFile);
        else if (name == "-o" || name == "--output")
        {
            if (auto output = takeValue())
            {
                if (output->empty())
                    fail(_("The output file name is empty."));
                result.output = *output;
            }
        }
        else if (name == "--method")
        {
            if (auto method = takeValue())
            {
                if (*method != "copy" && *method != "ghostscript")
                    fail(wxString::Format(_("Unknown merge method \"%s\": use copy or ghostscript."), *method));
                // Tells a chosen method from the default one, so that PrepareMerge uses the stored
                // preference when none was given.
                result.methodGiven = true;
                result.method = MergeMethodFromText(*method);
            }
        }
        else if (name == "--pages")
        {
            if (auto pages = takeValue())
            {
                // Only the syntax can be judged here; PrepareMerge holds the range against the
                // input's page count.
                const wxString syntax = PageRangeSyntaxError(*pages);
                if (!syntax.empty())
                    fail(syntax);
                next.pages = *pages;
                nextChosen = true;
            }
        }
        else if (name == "--rotate")
        {
            if (auto degrees = takeValue())
            {
                // Only these three texts pass, so the division is exact: 270 / 90 gives 3 quarter
                // turns.
                if (*degrees == "90" || *degrees == "180" || *degrees == "270")
                    next.quarterTurns = wxAtoi(*degrees) / 90;
                else
                    fail(wxString::Format(_("Cannot turn by \"%s\": use 90, 180 or 270."), *degrees));
                nextChosen = true;
            }
        }
        else if (name == "--security")
        {
            if (auto text = takeValue())
            {
                if (auto level = ReadLevel(*text))
                    result.security = *level;
                else
                    fail(wxString::Format(_("Unknown security \"%s\": use none, 40, 128 or aes256."), *text));
            }
        }
        else if (name == "--user-password-file" || name == "--owner-password-file")
        {
            if (auto file = takeValue())
            {
                // Catches "--user-password-file=". An empty name stands for no password in
                // MergeArguments, so the option would otherwise be dropped silently.
                if (file->empty())
                    fail(wxString::Format(_("The option %s needs a value."), name));
                (name == "--user-password-file" ? result.userPasswordFile : result.ownerPasswordFile) = *file;
            }
        }
        else if (name == "--allow")
        {
            if (auto list = takeValue())
            {
                wxString unknown;
                if (!ReadAllowed(*list, &result.restrictions, &unknown))
                    fail(wxString::Format(_("Unknown permission \"%s\" in --allow."), unknown));
                allowGiven = true;
            }
        }
        else
            fail(wxString::Format(_("Unknown option %s."), argument));
    }
    // Help and version need no output or inputs. An unknown option after --help still sets the
    // error, but MergeApp::Run looks at help first; one before it ends the loop before --help is
    // read.
    if (!result.error.empty() || result.help || result.version)
        return result;

    // One error is reported, the first that applies. Password options without encryption are
    // refused rather than ignored, and standard input can serve one password only, since reading
    // it runs to its end.
    if (nextChosen)
        fail(_("--pages and --rotate go before the input they choose from."));
    else if (result.output.empty())
        fail(_("No output file: name it with -o OUTPUT."));
    else if (result.inputs.empty())
        fail(_("No input files."));
    else if (result.security == SecurityLevel::None
             && (allowGiven || !result.userPasswordFile.empty() || !result.ownerPasswordFile.empty()))
        fail(_("Passwords and --allow need --security 40, 128 or aes256."));
    else if (result.userPasswordFile == "-" && result.ownerPasswordFile == "-")
        fail(_("Only one password can come from standard input."));
    return result;
}

wxString MergeUsageText()
{
    wxString words;
    // Built from the table ReadAllowed searches, so the help lists just the words --allow takes,
    // joined by commas as it expects them.
    for (const char* word : PermissionWords)
        words += (words.empty() ? "" : ",") + wxString(word);
    // TRANSLATORS: --help of pdfquormer-merge; keep the option names and words as they are.
    return wxString::Format(
        _("Usage: pdfquormer-merge [OPTIONS] -o OUTPUT [--pages RANGE] [--rotate DEGREES] INPUT...\n"
          "Joins PDF and PostScript files into one PDF document, in the order given.\n"
          "\n"
          "  -o, --output FILE           the merged document; an existing one is replaced\n"
          "      --no-clobber            refuse to replace an existing output\n"
          "      --method METHOD         copy (pages unchanged) or ghostscript (rewritten);\n"
          "                              otherwise MergeMethod of PDFQuormer.ini here\n"
          "      --pages RANGE           pages of the next input: 1-3,7  z-1 (reversed)\n"
          "                              r1 (last)  5- (5 to the end)\n"
          "      --rotate DEGREES        turn the next input's pages by 90, 180 or 270\n"
          "      --pad-odd               a blank page after each input with an odd page count\n"
          "      --bookmark-each-file    a bookmark for each input\n"
          "      --security LEVEL        none, 40, 128 or aes256\n"
          "      --user-password-file F  the open password from file F (- for standard input)\n"
          "      --owner-password-file F the permissions password from file F\n"
          "      --allow LIST            what a reader with the open password may do, all\n"
          "                              else is restricted: none, or some of\n"
          "                              %s\n"
          "  -q, --quiet                 no progress\n"
          "  -h, --help                  this text\n"
          "      --version               the version\n"
          "\n"
          "Exit status: 0 written, 1 an input or the output refused or the merge failed,\n"
          "2 a usage error.\n"),
        words);
}
