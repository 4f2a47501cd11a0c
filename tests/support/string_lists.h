// String lists for building argument vectors and comparing them in tests.
#pragma once

#include <wx/arrstr.h>

#include <initializer_list>
#include <string>
#include <vector>

/// A wx string list made of UTF-8 texts, for building argument vectors in tests.
inline wxArrayString ToArrayString(const std::vector<std::string>& texts)
{
    wxArrayString out;
    for (const auto& text : texts)
        out.Add(wxString::FromUTF8(text));
    return out;
}

/// A wx string list of UTF-8 literals.
inline wxArrayString Strings(std::initializer_list<const char*> texts)
{
    wxArrayString out;
    for (const char* text : texts)
        out.Add(wxString::FromUTF8(text));
    return out;
}

/// The UTF-8 texts of a wx string list, for comparing with expected vectors.
inline std::vector<std::string> ToUtf8Strings(const wxArrayString& texts)
{
    std::vector<std::string> out;
    for (const auto& text : texts)
        out.push_back(text.utf8_string());
    return out;
}
