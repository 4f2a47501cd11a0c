// The Ghostscript command line of a merge run, built from the argument template.
#include "merge/command_line.h"

#include "core/command_split.h"
#include "document/security.h"
#include "merge/page_markers.h"

namespace
{
wxString Quoted(const wxString& text)
{
    return '"' + EscapeQuotes(text) + '"';
}
} // namespace

wxString BuildInputList(const wxArrayString& sourcePaths)
{
    wxString list;
    for (const auto& path : sourcePaths)
        list << ' ' << Quoted(path);
    return list;
}

wxString QuoteOutputPath(const wxString& outputPath)
{
    wxString doubled(outputPath);
    doubled.Replace("%", "%%");
    return EscapeQuotes(doubled);
}

wxString ReplacePlaceholders(const wxString& text, const wxString& outputText, const wxString& inputList)
{
    const wxString outputPlaceholder(OutputFilePlaceholder);
    const wxString inputPlaceholder(InputFilesPlaceholder);
    wxString result;
    size_t from = 0;
    for (size_t at = text.find('%'); at != wxString::npos; at = text.find('%', from))
    {
        result.append(text, from, at - from);
        if (text.compare(at, outputPlaceholder.length(), outputPlaceholder) == 0)
        {
            result += outputText;
            from = at + outputPlaceholder.length();
        }
        else if (text.compare(at, inputPlaceholder.length(), inputPlaceholder) == 0)
        {
            result += inputList;
            from = at + inputPlaceholder.length();
        }
        else
        {
            result += '%';
            from = at + 1;
        }
    }
    result.append(text, from, wxString::npos);
    return result;
}

size_t SecuritySwitchPosition(const wxString& argsTemplate)
{
    const wxString anchor(CompatibilityLevelSwitch);
    const size_t at = argsTemplate.find(anchor);
    if (at == wxString::npos)
        return wxString::npos;
    size_t q = at + anchor.length();
    while (q < argsTemplate.length() && argsTemplate[q] != ' ' && argsTemplate[q] != '\t')
        ++q;
    return q;
}

bool SecurityWithoutPlace(const wxString& argsTemplate, const SecuritySettings& security)
{
    return IsGhostscriptLevel(security.level) && SecuritySwitchPosition(argsTemplate) == wxString::npos;
}

wxString RunInputList(const wxArrayString& sourcePaths, const std::vector<InputInspection>& inspections,
                      bool enclosePostScript)
{
    wxString runs;
    bool postScript = false;
    for (size_t i = 0; i < sourcePaths.size(); ++i)
    {
        const bool isPostScript = enclosePostScript && i < inspections.size()
                                  && inspections[i].kind == InputKind::PostScript;
        postScript = postScript || isPostScript;
        runs << MarkedInput(sourcePaths[i], isPostScript);
    }
    return MarkerProcedures(postScript) + runs;
}

namespace
{
wxString ArgumentText(const wxString& argsTemplate, const SecuritySettings& security, const wxString& outputPath,
                      const wxString& inputList)
{
    const wxString outputText = QuoteOutputPath(outputPath);
    const size_t q = IsGhostscriptLevel(security.level) ? SecuritySwitchPosition(argsTemplate) : wxString::npos;
    if (q == wxString::npos)
        return ReplacePlaceholders(argsTemplate, outputText, inputList);

    // The two halves are replaced apart so the switch text, which carries the
    // passwords, is never searched for placeholders.
    const wxString head = argsTemplate.substr(0, q);
    const wxString tail = q < argsTemplate.length() ? argsTemplate.substr(q + 1) : wxString();
    return ReplacePlaceholders(head, outputText, inputList) + ' ' + security.switches + ' '
           + ReplacePlaceholders(tail, outputText, inputList);
}
} // namespace

wxString BuildCommandLine(const wxString& ghostscriptPath, const wxString& argsTemplate,
                          const SecuritySettings& security, const wxString& outputPath, const wxString& inputList)
{
    return Quoted(ghostscriptPath) + ' ' + ArgumentText(argsTemplate, security, outputPath, inputList);
}
