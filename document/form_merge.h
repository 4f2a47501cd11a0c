// Fillable form fields of several inputs in one document, each input's fields independent.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QPDF;

/// Merges the interactive forms of the inputs into one /AcroForm: every field with its
/// value, appearances and scripts, the calculation order in list order, and the default
/// resources. A top-level field whose name an earlier input already uses gets "+1"
/// (or the next free number) appended, the way libqpdf renames copied fields, so both
/// stay fillable on their own. A default appearance or quadding that differs from the
/// first form's moves into the later input's fields; a default resource whose name is
/// taken is renamed, and so are the appearances that use it. XFA is left out: its copy
/// of the form could not describe the merged pages.
class FormMerge
{
public:
    /// Before an input's pages are copied: renames in the open input itself.
    void Prepare(QPDF& input);
    /// After its pages are copied: brings its fields and resources into the result.
    void Collect(QPDF& result, QPDF& input);
    /// Writes /AcroForm into the result; nothing when no input had a form.
    void Write(QPDF& result);

    /// How many top-level fields were renamed so far.
    size_t Renamed() const { return m_renamed; }

private:
    bool m_started = false;
    std::optional<std::string> m_appearance;
    long long m_quadding = 0;
    bool m_needAppearances = false;
    long long m_signatureFlags = 0;
    std::set<std::string> m_topNames;
    std::vector<QPDFObjectHandle> m_fields;
    std::vector<QPDFObjectHandle> m_calculationOrder;
    /// Resource kind (/Font...) to name to resource, all in the result.
    std::map<std::string, std::map<std::string, QPDFObjectHandle>> m_resources;
    size_t m_renamed = 0;
};

/// Renames operands of a content-stream snippet such as a default appearance
/// ("/Helv 12 Tf 0 g"): every name token found in `renames` (keys and values with their
/// slash) is replaced. Strings and everything else stay as they are.
std::string RenameOperandNames(const std::string& text, const std::map<std::string, std::string>& renames);
