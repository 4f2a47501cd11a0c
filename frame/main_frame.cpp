// The main window: its menus and panel, its layout, its keys and closing.
#include "frame/main_frame.h"

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "controls/accessible.h"
#include "controls/after_first_paint.h"
#include "controls/app_icon.h"
#include "controls/group_box.h"
#include "controls/layout.h"
#include "controls/plain_text.h"
#include "core/desktop_notification.h"
#include "core/settings.h"
#include "frame/commands.h"
#include "frame/drop_target.h"
#include "frame/ids.h"
#include "frame/merge_progress.h"
#include "frame/source_list.h"
#include "frame/status_bar.h"
#include "merge/stored_preferences.h"

wxIMPLEMENT_CLASS(PDFQuormerFrame, wxFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(PDFQuormerFrame, wxFrame)
    EVT_MENU(ID_ADD_FILES, PDFQuormerFrame::OnAddFiles)
    EVT_MENU(ID_QUORM, PDFQuormerFrame::OnQuorm)
    EVT_MENU(ID_DEST_DIRECTORY, PDFQuormerFrame::OnBrowseDirectory)
    EVT_MENU(ID_DEST_FILENAME, PDFQuormerFrame::OnBrowseFilename)
    EVT_MENU(ID_SECURITY, PDFQuormerFrame::OnDocumentSecurity)
    EVT_MENU(ID_PREFERENCES, PDFQuormerFrame::OnPreferences)
    EVT_MENU(ID_SELECT_LANGUAGE, PDFQuormerFrame::OnSelectLanguage)
    EVT_MENU(ID_EXIT, PDFQuormerFrame::OnQuit)
    EVT_MENU(ID_REMOVE, PDFQuormerFrame::OnRemoveFile)
    EVT_MENU(ID_REMOVE_ALL, PDFQuormerFrame::OnRemoveAll)
    EVT_MENU(ID_MOVE_UP, PDFQuormerFrame::OnMoveUp)
    EVT_MENU(ID_MOVE_DOWN, PDFQuormerFrame::OnMoveDown)
    EVT_MENU(ID_ABOUT, PDFQuormerFrame::OnAbout)
    EVT_MENU(ID_SORT_BY_NAME, PDFQuormerFrame::OnSortByName)
    EVT_MENU(ID_UNDO, PDFQuormerFrame::OnUndo)
    EVT_MENU(ID_REDO, PDFQuormerFrame::OnRedo)
    EVT_MENU(ID_SELECT_PAGES, PDFQuormerFrame::OnSelectPages)
    EVT_MENU(ID_ROTATE_RIGHT, PDFQuormerFrame::OnRotateRight)
    EVT_MENU(ID_ROTATE_LEFT, PDFQuormerFrame::OnRotateLeft)
    EVT_DATAVIEW_ITEM_ACTIVATED(ID_SOURCE_LIST, PDFQuormerFrame::OnSourceActivated)
    EVT_BUTTON(ID_PREFERENCES, PDFQuormerFrame::OnPreferences)
    EVT_BUTTON(ID_ADD_FILES, PDFQuormerFrame::OnAddFiles)
    EVT_BUTTON(ID_REMOVE, PDFQuormerFrame::OnRemoveFile)
    EVT_BUTTON(ID_MOVE_UP, PDFQuormerFrame::OnMoveUp)
    EVT_BUTTON(ID_MOVE_DOWN, PDFQuormerFrame::OnMoveDown)
    EVT_BUTTON(ID_DEST_DIRECTORY, PDFQuormerFrame::OnBrowseDirectory)
    EVT_BUTTON(ID_DEST_FILENAME, PDFQuormerFrame::OnBrowseFilename)
    EVT_BUTTON(ID_QUORM, PDFQuormerFrame::OnQuorm)
    EVT_BUTTON(ID_CANCEL_MERGE, PDFQuormerFrame::OnCancelMerge)
    EVT_COMMAND(wxID_ANY, EVT_SOURCE_FILES_SKIPPED, PDFQuormerFrame::OnSourceFilesSkipped)
    EVT_COMMAND(wxID_ANY, EVT_SOURCE_LIST_CHANGED, PDFQuormerFrame::OnSourceListChanged)
    EVT_CLOSE(PDFQuormerFrame::OnClose)
    EVT_CHAR_HOOK(PDFQuormerFrame::OnCharHook)
    EVT_SIZE(PDFQuormerFrame::OnSize)
    EVT_SHOW(PDFQuormerFrame::OnShow)
wxEND_EVENT_TABLE()
// clang-format on

namespace
{
/// Rows the list shows when the window opens without a stored size.
const int OpeningRows = 8;
} // namespace

PDFQuormerFrame::PDFQuormerFrame(const wxString& title, const wxPoint& pos, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, wxDEFAULT_FRAME_STYLE)
{
    wxLogNull noLog;
    m_preferences = ReadStoredPreferences();

    // The window manager shows the icon a moment later; the window does not wait for it.
    AfterFirstPaint(this, [this] { SetIcons(AppIconBundle()); });
    BuildMenus();

    auto* statusBar = new PDFQuormerStatusBar(this);
    SetStatusBar(statusBar);
    SetStatusText(_("Welcome to ZAD Uzodave"), 0);
    SetStatusText(_("Security: none"), 1);

    BuildPanel();
    // The panel set the minimum size; the status texts may need more width.
    statusBar->FitTexts();
    // Without a stored size the window opens showing its list; the library's own default
    // size would show a few rows of cut names.
    const wxSize opening = FirstOpeningSize();
    SetSize(size.x == wxDefaultCoord ? opening.x : GetSize().x, size.y == wxDefaultCoord ? opening.y : GetSize().y);

    Settings settings(SettingsKeys::DestinationGroup);
    m_destinationFolder->ChangeValue(settings.ReadText(SettingsKeys::Folder));
    m_destinationFile->ChangeValue(settings.ReadText(SettingsKeys::File));

    m_merge = std::make_unique<MergeJob>(*this, m_inspectionPool);
    m_notifier = std::make_unique<DesktopNotifier>([this](const wxString& key) { OnNoticeAction(key); });
    EnableCommands();

    SetDropTarget(new PDFQuormerDropTarget(this));
    // Text fields are drop sites of their own in GTK and would take a dropped file's
    // path as text; files dropped there must join the list like anywhere else.
    m_destinationFolder->SetDropTarget(new PDFQuormerDropTarget(this));
    m_destinationFile->SetDropTarget(new PDFQuormerDropTarget(this));
}

PDFQuormerFrame::~PDFQuormerFrame()
{
    const wxPoint pos = GetPosition();
    const wxSize size = GetSize();
    Settings settings(SettingsKeys::MainFrameGroup);
    settings.WriteInteger(SettingsKeys::X, pos.x);
    settings.WriteInteger(SettingsKeys::Y, pos.y);
    settings.WriteInteger(SettingsKeys::Width, size.x);
    settings.WriteInteger(SettingsKeys::Height, size.y);
}

void PDFQuormerFrame::BuildMenus()
{
    SetMenuBar(MakeMenuBar());
}

void PDFQuormerFrame::BuildPanel()
{
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    m_panel = panel;
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* sourceBox = new wxStaticBoxSizer(new GroupBox(panel, wxID_ANY, _("Source")), wxHORIZONTAL);
    auto* listColumn = new wxBoxSizer(wxVERTICAL);
    m_sourceList =
        new PDFQuormerListBox(panel, ID_SOURCE_LIST, wxPoint(20, 20), wxSize(220, 112), m_inspectionPool);
    listColumn->Add(m_sourceList, 1, wxEXPAND | wxALL, 5);
    auto* total = new PlainText(panel, wxID_ANY, wxEmptyString);
    listColumn->Add(total, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    m_sourceList->SetTotalLabel(total);
    SetAccessibleName(m_sourceList, NameFromLabel(_("Source")));
    sourceBox->Add(listColumn, 1, wxEXPAND | wxALL, 0);

    auto* buttonColumn = new wxBoxSizer(wxVERTICAL);
    const std::pair<int, wxString> sourceButtons[] = {
        {ID_ADD_FILES, _("&Add Files...")},
        {ID_REMOVE, _("&Remove File")},
        {ID_MOVE_UP, _("Move &Up")},
        {ID_MOVE_DOWN, _("Move &Down")},
    };
    for (const auto& [id, label] : sourceButtons)
        // Stretched to the widest, so the column reads as one block whatever the language.
        buttonColumn->Add(MakeButton(panel, id, label), 0, wxALL | wxEXPAND, 5);
    buttonColumn->Add(0, 0, 1, wxEXPAND);
    sourceBox->Add(buttonColumn, 0, wxEXPAND | wxALL, 0);
    top->Add(sourceBox, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    auto* destinationBox = new wxStaticBoxSizer(new GroupBox(panel, wxID_ANY, _("Destination")), wxVERTICAL);
    auto addFieldRows = [&](const wxString& label, int browseId, const wxString& browseLabel) {
        auto* labelRow = new wxBoxSizer(wxHORIZONTAL);
        auto* text = new wxStaticText(panel, wxID_ANY, label);
        labelRow->Add(text, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
        destinationBox->Add(labelRow, 0, wxEXPAND, 0);

        auto* fieldRow = new wxBoxSizer(wxHORIZONTAL);
        auto* field = new wxTextCtrl(panel, wxID_ANY, wxEmptyString);
        SetMinSizeAtLeast(field, FieldSize);
        fieldRow->Add(field, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
        wxButton* browse = MakeButton(panel, browseId, browseLabel);
        fieldRow->Add(browse, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
        SetLabelFor(text, field);
        // Both buttons read "Browse...": a screen reader also hears the row.
        SetAccessibleName(browse, NameWithContext(browseLabel, label));
        destinationBox->Add(fieldRow, 0, wxEXPAND, 0);
        return field;
    };
    // One text on both buttons, but each its own key.
    m_destinationFolder = addFieldRows(_("Destination D&irectory:"), ID_DEST_DIRECTORY, _("&Browse..."));
    m_destinationFile = addFieldRows(_("Destination File&name:"), ID_DEST_FILENAME, _("Bro&wse..."));
    top->Add(destinationBox, 0, wxEXPAND | wxALL, 5);

    auto* commandRow = new wxBoxSizer(wxHORIZONTAL);
    wxButton* quorm = MakeButton(panel, ID_QUORM, _("&Quorm"));
    // Enter in a destination field starts the merge.
    quorm->SetDefault();
    commandRow->Add(quorm, 0, 0, 0);
    commandRow->Add(0, 0, 1, wxEXPAND);
    commandRow->Add(MakeButton(panel, ID_PREFERENCES, _("&Preferences")), 0, 0, 0);
    top->Add(commandRow, 0, wxEXPAND | wxALL, 5);

    m_progress = new MergeProgressPanel(panel);
    top->Add(m_progress, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    panel->SetSizer(top);
    top->Fit(panel);
    top->Layout();
    m_progress->Hide();
    const wxSize remembered = GetSize();
    // The frame's minimum size is what shows the whole panel; the stored size then applies on top.
    top->SetSizeHints(this);
    SetSize(remembered);
}

wxSize PDFQuormerFrame::FirstOpeningSize() const
{
    // What the list wants beyond the minimum it was laid out with, added to the whole window's minimum.
    const wxSize wanted = m_sourceList->SizeForRows(OpeningRows);
    const wxSize laidOut = m_sourceList->GetMinSize();
    const wxSize minimum = GetMinSize();
    wxSize size(minimum.x + std::max(0, wanted.x - laidOut.x), minimum.y + std::max(0, wanted.y - laidOut.y));
    // A small screen with large text gets what room it has, and no less than the minimum.
    const wxRect screen = wxDisplay(this).GetClientArea();
    size.x = std::max(minimum.x, std::min(size.x, screen.width * 9 / 10));
    size.y = std::max(minimum.y, std::min(size.y, screen.height * 9 / 10));
    return size;
}

void PDFQuormerFrame::OnSize(wxSizeEvent& event)
{
    event.Skip();
    KeepPanelWhole();
}

void PDFQuormerFrame::OnShow(wxShowEvent& event)
{
    event.Skip();
    // The menu bar gets its real height only once the window is on screen.
    if (event.IsShown())
        CallAfter(&PDFQuormerFrame::KeepPanelWhole);
}

void PDFQuormerFrame::KeepPanelWhole()
{
    if (!IsShown() || !m_panel || !m_panel->GetSizer())
        return;
    // The minimum set while building was converted with guessed menu bar and decoration
    // sizes; a window manager then allows a window that squeezes the panel's last rows
    // (Move Down first). Now that the real sizes are known, the minimum only ever grows.
    const wxSize needed = ClientToWindowSize(m_panel->GetSizer()->GetMinSize());
    const wxSize minSize = GetMinSize();
    const wxSize corrected(std::max(minSize.x, needed.x), std::max(minSize.y, needed.y));
    if (corrected != minSize)
        SetMinSize(corrected);
    const wxSize size = GetSize();
    // A window manager never makes a window smaller than its minimum: a size below it
    // is GTK's passing one while the window is mapped, and growing from it would lose
    // the size the window was given.
    if (size.x < minSize.x || size.y < minSize.y)
        return;
    if (size.x < corrected.x || size.y < corrected.y)
        SetSize(std::max(size.x, corrected.x), std::max(size.y, corrected.y));
}

wxRect PDFQuormerFrame::InitialDialogRect() const
{
    const wxSize size(340, 120);
    const wxRect frame = GetRect();
    // Integer division truncating toward zero, also for a frame smaller than the box.
    return wxRect(wxPoint(frame.x + (frame.width - size.x) / 2, frame.y + (frame.height - size.y) / 2), size);
}

void PDFQuormerFrame::ShowSecurityStatus()
{
    static const char* const texts[] = {wxTRANSLATE("Security: none"), wxTRANSLATE("Security: 40 bit"),
                                        wxTRANSLATE("Security: 128 bit"), wxTRANSLATE("Security: 256-bit AES")};
    SetStatusText(wxGetTranslation(texts[SecurityLevelIndex(m_security.level)]), 1);
}

void PDFQuormerFrame::OnCharHook(wxKeyEvent& event)
{
    if (IsMerging() && event.GetKeyCode() == WXK_ESCAPE)
    {
        m_merge->Cancel();
        return;
    }
    wxWindow* focus = FindFocus();
    auto* field = dynamic_cast<wxTextCtrl*>(focus);
    const KeyFocus where = field ? KeyFocus::TextField
                           : focus && (focus == m_sourceList || focus->GetParent() == m_sourceList)
                               ? KeyFocus::List
                               : KeyFocus::Elsewhere;
    if (field && IsUndoKey(event.GetModifiers(), event.GetKeyCode()))
    {
        // A single-line field of GTK has no undo of its own; the key must not reach the
        // menu and undo a change of the list instead.
        if (!event.ShiftDown() && field->CanUndo())
            field->Undo();
        else if (event.ShiftDown() && field->CanRedo())
            field->Redo();
        return;
    }
    const int command = ShortcutCommand(event.GetModifiers(), event.GetKeyCode(), where);
    if (command == wxID_NONE)
    {
        event.Skip();
        return;
    }
    // Taken here, before the focused control sees the key, so a field or the list
    // cannot give the key a meaning of its own; a command that is off (a merge runs, or
    // nothing to act on) stays off.
    if (const wxMenuBar* menus = GetMenuBar(); menus && menus->FindItem(command) && !menus->IsEnabled(command))
        return;
    wxCommandEvent commandEvent(wxEVT_MENU, command);
    commandEvent.SetEventObject(this);
    ProcessWindowEvent(commandEvent);
}

void PDFQuormerFrame::OnQuit(wxCommandEvent&)
{
    if (MayStopMerge())
        Close(true);
}
