// The file-name conversion a GTK application installs, for one test.
#pragma once

#include <wx/strconv.h>

/// For one test, the file-name conversion a GTK application installs, which keeps the
/// bytes of a name that is not UTF-8 (a test program without GTK reads them as Latin-1
/// and writes them back as UTF-8, which names another file).
class ApplicationFileNames
{
public:
    ApplicationFileNames() : m_previous(wxConvFileName) { wxConvFileName = &m_conversion; }
    ~ApplicationFileNames() { wxConvFileName = m_previous; }
    ApplicationFileNames(const ApplicationFileNames&) = delete;
    ApplicationFileNames& operator=(const ApplicationFileNames&) = delete;

private:
    wxConvBrokenFileNames m_conversion{"UTF-8"};
    wxMBConv* m_previous;
};
