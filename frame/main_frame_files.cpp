// The main window's source list and destination commands.
#include "frame/main_frame.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "controls/accessible.h"
#include "core/settings.h"
#include "frame/commands.h"
#include "merge/destination.h"
#include "merge/source_files.h"
#include "frame/source_list.h"

// Carries out the commands that fill, reorder and empty the source list, and those that fill the
// destination fields. Files from a dialog or a drop reach the list through AddSourceFiles, which
// ignores them while a merge runs. OnSourceListChanged leads to EnableCommands, which works out
// again what menus and buttons may do; the start and end of a merge call it too. Messages about
// removed or skipped files go to the status bar and are announced as well.
void PDFQuormerFrame::AddSourceFiles(const wxArrayString& paths)
{
    // The running merge has its list; a drop meanwhile must not look as if it joined.
    if (IsMerging())
        return;
    m_sourceList->InsertFiles(m_sourceList->GetCount(), paths);
}

void PDFQuormerFrame::AddOfferedFiles(const wxArrayString& paths)
{
    // Tested here as well as in AddSourceFiles, because otherwise the skipped files would still be
    // reported during a merge although nothing was added.
    if (IsMerging())
        return;
    AddSourceFiles(DroppableSources(paths));
    // The same paths are sorted twice, once for what to add and once for what to report; the
    // message gets the full count but only the first name.
    const wxArrayString skipped = SkippedSources(paths);
    if (!skipped.empty())
        TellSkippedFiles(skipped.size(), skipped[0]);
}

void PDFQuormerFrame::OnSourceFilesSkipped(wxCommandEvent& event)
{
    TellSkippedFiles(static_cast<size_t>(event.GetInt()), event.GetString());
}

void PDFQuormerFrame::TellSkippedFiles(size_t count, const wxString& firstPath)
{
    const wxString text = SkippedSourcesText(count, firstPath);
    SetStatusText(text, 0);
    Announce(GetStatusBar(), text);
}

void PDFQuormerFrame::ApplyChosenFolder(const wxString& folder)
{
    m_destinationFolder->SetValue(folder);
}

void PDFQuormerFrame::ApplyChosenDestinationFile(const wxString& path)
{
    const wxFileName chosen(path);
    // The path is split over the two fields: for /home/a/out.pdf the file field gets out.pdf,
    // extension included.
    m_destinationFolder->SetValue(DestinationFolderForm(chosen));
    m_destinationFile->SetValue(chosen.GetFullName());
}

void PDFQuormerFrame::OnAddFiles(wxCommandEvent&)
{
    const wxString wildcard = AddFilesWildcard();
    // The temporary Settings object is gone when this statement ends, so the settings are not held
    // open while the dialog shows.
    const wxString lastFolder = Settings(SettingsKeys::SourceGroup).ReadText(SettingsKeys::LastFolder);
    // Without wxFD_CHANGE_DIR the working directory, where the settings live, stays put.
    wxFileDialog dialog(this, _("Browse for PDF or PS files"), lastFolder, wxEmptyString, wildcard,
                        wxFD_OPEN | wxFD_MULTIPLE);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxArrayString paths;
    dialog.GetPaths(paths);
    AddChosenFiles(paths);
}

void PDFQuormerFrame::AddChosenFiles(const wxArrayString& paths)
{
    if (paths.empty())
        return;
    AddSourceFiles(paths);
    // The first path stands for the whole choice: /a/b/x.pdf stores /a/b, which OnAddFiles reads
    // back next time.
    Settings(SettingsKeys::SourceGroup).WriteText(SettingsKeys::LastFolder, wxFileName(paths[0]).GetPath());
}

void PDFQuormerFrame::OnRemoveFile(wxCommandEvent&)
{
    TellRemoved(m_sourceList->RemoveSelectedFiles());
}

void PDFQuormerFrame::OnRemoveAll(wxCommandEvent&)
{
    // Undo brings them back, so there is nothing to ask.
    const size_t count = m_sourceList->GetCount();
    // The count is taken before this call; afterwards the list is empty, and TellRemoved says
    // nothing for 0.
    m_sourceList->RemoveAllFiles();
    TellRemoved(count);
}

void PDFQuormerFrame::TellRemoved(size_t count)
{
    if (count == 0)
        return;
    // A removal leaves nothing to see where the files were; a screen reader hears it.
    const wxString text = wxString::Format(wxPLURAL("Removed %zu file", "Removed %zu files", count), count);
    SetStatusText(text, 0);
    Announce(GetStatusBar(), text);
}

void PDFQuormerFrame::OnUndo(wxCommandEvent&)
{
    m_sourceList->Undo();
}

void PDFQuormerFrame::OnRedo(wxCommandEvent&)
{
    m_sourceList->Redo();
}

void PDFQuormerFrame::OnSourceListChanged(wxCommandEvent&)
{
    EnableCommands();
}

// Looks only at the list and its selection; EnableCommands adds the rule about a running merge.
bool PDFQuormerFrame::CommandApplies(int id) const
{
    switch (id)
    {
    case ID_REMOVE:
        return !m_sourceList->GetSelections().empty();
    case ID_REMOVE_ALL:
        return m_sourceList->GetCount() > 0;
    case ID_SORT_BY_NAME:
        return m_sourceList->GetCount() > 1;
    case ID_MOVE_UP:
        return m_sourceList->CanMoveUp();
    case ID_MOVE_DOWN:
        return m_sourceList->CanMoveDown();
    case ID_UNDO:
        return m_sourceList->CanUndo();
    case ID_REDO:
        return m_sourceList->CanRedo();
    case ID_SELECT_PAGES:
        // The dialog handles one file at a time, so two selected rows switch this command off,
        // while the turns below accept several.
        return m_sourceList->GetSelections().size() == 1 && CanChoosePages(m_sourceList->GetSelections());
    case ID_ROTATE_RIGHT:
    case ID_ROTATE_LEFT:
        return CanChoosePages(m_sourceList->GetSelections());
    default:
        // Quorm included: its message says what is missing.
        return true;
    }
}

void PDFQuormerFrame::EnableCommands()
{
    // The list pointer starts out null, so a call before the panel is built does nothing.
    if (!m_sourceList)
        return;
    const bool merging = IsMerging();
    wxMenuBar* menus = GetMenuBar();
    for (const Command& command : Commands)
    {
        // Both conditions must hold: during a merge a command marked offWhileMerging is off even
        // with a fitting selection, and an unmarked one still needs something to act on.
        const bool enable = !(merging && command.offWhileMerging) && CommandApplies(command.id);
        if (menus && menus->FindItem(command.id))
            menus->Enable(command.id, enable);
        // A command may have a menu item, a button, both or neither, so each is looked up
        // separately. IsThisEnabled reads the button's own state, not that of its parents.
        wxWindow* button = FindWindow(command.id);
        if (!button || button->IsThisEnabled() == enable)
            continue;
        // A button switched off under the keyboard would leave it nowhere; the list is
        // where the next key most likely belongs.
        if (!enable && button->HasFocus() && m_sourceList->IsEnabled())
            m_sourceList->SetFocus();
        button->Enable(enable);
    }
    // These have no entry in the command table. They are switched after the loop, so its focus
    // test sees the list as it was before this call; when a merge starts, OnQuorm then moves the
    // focus to Cancel.
    m_sourceList->Enable(!merging);
    m_destinationFolder->Enable(!merging);
    m_destinationFile->Enable(!merging);
}

void PDFQuormerFrame::OnMoveUp(wxCommandEvent&)
{
    m_sourceList->MoveSelectedUp();
}

void PDFQuormerFrame::OnMoveDown(wxCommandEvent&)
{
    m_sourceList->MoveSelectedDown();
}

void PDFQuormerFrame::OnSortByName(wxCommandEvent&)
{
    m_sourceList->SortByName();
}

void PDFQuormerFrame::OnBrowseDirectory(wxCommandEvent&)
{
    const wxString folder = m_destinationFolder->GetValue();
    wxDirDialog dialog(this, _("Select Destination Directory"), folder, wxDD_NEW_DIR_BUTTON);
    dialog.SetPath(folder + wxFileName::GetPathSeparator());
    if (dialog.ShowModal() == wxID_OK)
        ApplyChosenFolder(dialog.GetPath());
}

void PDFQuormerFrame::OnBrowseFilename(wxCommandEvent&)
{
    const SaveDialogStart start =
        DestinationDialogStart(m_destinationFolder->GetValue(), m_destinationFile->GetValue(), wxGetHomeDir());
    const wxString wildcard = _("PDF files") + " (*.pdf)|*.pdf";
    // Asks for no overwrite confirmation: OnQuorm does that before a merge, which also covers
    // names typed into the field.
    wxFileDialog dialog(this, _("Browse File"), start.folder, start.file, wildcard, wxFD_SAVE);
    if (dialog.ShowModal() == wxID_OK)
        ApplyChosenDestinationFile(dialog.GetPath());
}
