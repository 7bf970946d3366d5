/*
 * Builds and runs a one-to-one chat window: it creates the skinned buttons, link and panel, lays
 * out a history box above an input box, and paints everything off screen. LayoutControls places
 * every control from the client size and the input box's current height, so a splitter drag or a
 * resize keeps the input height the user chose. Sending copies the input box's text and pictures
 * into the history box under a name-and-time line. The send key is read from and written to the
 * host when there is one, otherwise kept in the window. A window made by Make deletes itself in
 * PostNcDestroy after telling the host in OnDestroy.
 */
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNChatDialog.h"

#include "Dravo.Drawing/ClientPaintBuffer.h"
#include "Dravo.Drawing/DrawingHelpers.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNUserFaceDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNUserInfoLookerDialog.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CDataExchange.h>
#include <afx/HandleOwners.h>
#include <afx/CFontDialog.h>
#include <afx/CProbeWriter.h>
#include <afx/IClock.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNChatDialog, CDialog)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, &KNChatDialog::OnPrintClient)
    ON_WM_ERASEBKGND()
    ON_WM_NCHITTEST()
    ON_WM_SETCURSOR()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_SIZE()
    ON_WM_SIZING()
    ON_WM_DESTROY()
    ON_COMMAND(ID_SEND_BY_ENTER, &KNChatDialog::OnSendByEnter)
    ON_COMMAND(ID_SEND_BY_CTRL_ENTER, &KNChatDialog::OnSendByCtrlEnter)
    ON_COMMAND(ID_AUTO_REPLY, &KNChatDialog::OnAutoReply)
END_MESSAGE_MAP()

namespace {

// Counts live KNChatDialog objects: the constructor adds one and the destructor takes one away, so
// Instances() drops only when an object is actually deleted, not when its window is destroyed.
std::atomic<int> g_instances{0};

const COLORREF kIconFrame = 0xD0CECD;
const COLORREF kIconFill = 0xF1F2F0;
const COLORREF kBoxFrame = 0xD0CFCE;
const COLORREF kSignatureColor = 0xCED0D1;
// Only the starting height of the input box; LayoutControls then keeps whatever height the box
// has.
const int kInitialInputHeight = 90;
// The splitter lines of a drag stay this far from the boxes' far edges.
const int kSplitterMargin = 50;
// The window's left, right and bottom edges size it.
const int kSizingEdge = 4;

// One row per icon button: the data CreateButtons uses to build it and OnButtonClick uses to
// answer a click.
struct IconButtonRow {
    int index;
    const char* caption;
    const char* icon;
    int iconSize;
    int width;
    int height;
    const char* message;  // what a placeholder button says; null: it acts
};

// There are 11 rows, one per index from VideoButton to ChatRecordSettingsButton, so index minus
// VideoButton is a slot 0 to 10 in m_iconButtons. The Font and Face rows have no message because
// the switch in OnButtonClick handles them.
const IconButtonRow kIconButtons[] = {
    {KNChatDialog::VideoButton, "", "Icon_Camera.ico", 32, 32, 32, "视频"},
    {KNChatDialog::VoiceButton, "", "Icon_Phonics.ico", 32, 32, 32, "语音"},
    {KNChatDialog::FileButton, "", "Icon_File.ico", 32, 32, 32, "发送文件"},
    {KNChatDialog::FontButton, "", "Icon_Font.ico", 24, 24, 24, nullptr},
    {KNChatDialog::FaceButton, "", "Icon_Face.ico", 24, 24, 24, nullptr},
    {KNChatDialog::ScreenshotButton, "", "Icon_Screenshot.ico", 24, 24, 24, "截图"},
    {KNChatDialog::ChatRecordButton, "聊天记录", "Icon_ChatRecord.ico", 24, 75, 24, "聊天记录"},
    {KNChatDialog::VideoSettingsButton, "", "Icon_Arrow.ico", 16, 16, 32, "视频设置"},
    {KNChatDialog::VoiceSettingsButton, "", "Icon_Arrow.ico", 16, 16, 32, "语音设置"},
    {KNChatDialog::FileSettingsButton, "", "Icon_Arrow.ico", 16, 16, 32, "发送文件设置"},
    {KNChatDialog::ChatRecordSettingsButton, "", "Icon_Arrow.ico", 16, 16, 24, "聊天记录设置"},
};

// A child's window rectangle in the parent's client coordinates, or an empty rectangle while the
// child has no window, so callers can run before the controls exist.
CRect ChildRect(const CWnd& parent, const CWnd& child) {
    CRect rect;
    if (child.GetSafeHwnd() == nullptr) {
        return rect;
    }
    child.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
}

}  // namespace

// The input box keeps its caret when clicked.
KNChatDialog::KNChatDialog(CWnd* parent) : KNDialog(IDD, parent) {
    ++g_instances;
    inputBox.m_hideCaretOnClick = false;
}

KNChatDialog::~KNChatDialog() { --g_instances; }

int KNChatDialog::Instances() { return g_instances.load(); }

KNChatDialog* KNChatDialog::Make(const CString& name, const CString& number, const CString& friendImage,
                                 const CString& ownImage, IKNChatHost* host) {
    // The desktop is the parent, so the chat window is top-level and not owned by the main window.
    auto* window = new KNChatDialog(CWnd::GetDesktopWindow());
    window->SetFriendImage(friendImage);
    window->SetOwnImage(ownImage);
    window->mainWindow = host;
    // m_deleteWhenDestroyed is still false here, so if Create fails, PostNcDestroy does not delete
    // the object and the delete below is the only one.
    if (!window->Create(IDD, CWnd::GetDesktopWindow())) {
        delete window;
        return nullptr;
    }
    window->m_deleteWhenDestroyed = true;
    // Called after Create so the window handle exists and SetContact also sets the title.
    window->SetContact(name, number);
    return window;
}

void KNChatDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_HISTORY, historyBox);
    DDX_Control(dx, IDC_INPUT, inputBox);
}

BOOL KNChatDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    ModifyStyle(0, WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX);
    // Starts at the minimum size.
    SetWindowSize(MinWidth, MinHeight);
    // The template's units depend on the dialog font: the input box starts
    // at a fixed height, the history box takes the rest.
    if (inputBox.GetSafeHwnd() != nullptr) {
        // Only the height matters: LayoutControls reads it through GetInputRect and gives the box
        // its real position and width.
        inputBox.MoveWindow(10, 0, 10, kInitialInputHeight, FALSE);
    }
    CreateHeader();
    CreateButtons();
    LayoutControls();
    LoadSkinImages();
    // From here on OnSize may lay out, since the controls and images now exist.
    initialised = true;
    return TRUE;
}

void KNChatDialog::CreateHeader() {
    signaturePanel.m_index = 0;
    signaturePanel.m_text = "我爱,中国人民共和国";
    signaturePanel.m_rect = CRect(43, 23, 363, 36);
    signaturePanel.m_textColor = kSignatureColor;
    // Each collection is cleared before its item is added, so calling CreateHeader again does not
    // add the panel or link twice.
    m_panelCollection.m_panels.clear();
    m_panelCollection.Add(&signaturePanel);
    HostControls(m_panelCollection);

    // Before SetContact has run there is no link text, so a fixed caption is used.
    if (contactLink.m_text.IsEmpty()) {
        contactLink.Create(0, "好友", 40, 5, 150, 20, RGB(255, 255, 255));
    } else {
        contactLink.Create(0, contactLink.m_text, 40, 5, 150, 20, RGB(255, 255, 255));
    }
    m_linkCollection.m_links.clear();
    // The link's index 0 is what OnTextLinkClick checks.
    m_linkCollection.Add(&contactLink);
    HostControls(m_linkCollection, this);
}

void KNChatDialog::CreateButtons() {
    m_buttons[MinimizeButton].Create(MinimizeButton, "", CRect(0, 0, 26, 17), "Button_Min_Normal.bmp",
                                     "Button_Min_Hover.bmp", "Button_Min_Down.bmp");
    m_buttons[MaximizeButton].Create(MaximizeButton, "", CRect(0, 0, 26, 17), "Button_Max_Normal.bmp",
                                     "Button_Max_Hover.bmp", "Button_Max_Down.bmp");
    m_buttons[RestoreButton].Create(RestoreButton, "", CRect(0, 0, 26, 17), "Button_Restore_Normal.bmp",
                                    "Button_Max_Hover.bmp", "Button_Min_Down.bmp");
    m_buttons[CloseButton].Create(CloseButton, "", CRect(0, 0, 26, 17), "Button_Close_Normal.bmp",
                                  "Button_Close_Hover.bmp", "Button_Close_Down.bmp");
    m_buttons[CloseTextButton].Create(CloseTextButton, "关闭", CRect(0, 0, 76, 24), "Button_Normal.bmp",
                                      "Button_Hover.bmp", "Button_Down.bmp");
    m_buttons[SendButton].Create(SendButton, "发送", CRect(0, 0, 76, 24), "Button_Normal.bmp", "Button_Hover.bmp",
                                 "Button_Down.bmp");
    m_buttons[SendModeButton].Create(SendModeButton, "", CRect(0, 0, 15, 24), "Button_SelSendType_Normal.bmp",
                                     "Button_SelSendType_Hover.bmp", "Button_SelSendType_Down.bmp");
    // m_buttons holds exactly indices 0 to 6 (MinimizeButton to SendModeButton), so all seven are
    // added in index order.
    m_buttonCollection.Clear();
    for (auto& button : m_buttons) {
        m_buttonCollection.Add(&button);
    }
    HostControls(m_buttonCollection, this);
    // Maximize and Restore share one spot; only one is visible at a time, swapped by
    // MaximizeWindow and RestoreWindow.
    m_buttons[RestoreButton].Hide();

    m_iconButtonCollection.Clear();
    for (const IconButtonRow& row : kIconButtons) {
        Controls::KNIconButton& button = m_iconButtons[row.index - VideoButton];
        button.Create(row.index, row.caption, CRect(0, 0, row.width, row.height), row.iconSize, row.iconSize,
                      row.icon, "", kIconFrame, kIconFill);
        m_iconButtonCollection.Add(&button);
    }
    HostControls(m_iconButtonCollection, this);
}

CRect KNChatDialog::GetHistoryRect() const { return ChildRect(*this, historyBox); }

CRect KNChatDialog::GetInputRect() const { return ChildRect(*this, inputBox); }

// With client width W, height H and input height h, the history box spans 91 to H-78-h and the
// input box spans H-48-h to H-48, a 30-pixel gap for the toolbar row. For example, with W=540,
// H=492 and h=90, history is 10..380 by 91..324 and input is 10..380 by 354..444.
void KNChatDialog::LayoutControls() {
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    const int h = GetInputRect().Height();
    const CRect history(10, 91, W - 160, 91 + (H - 169) - h);
    const CRect input(10, history.bottom + 30, W - 160, H - 48);
    // The buttons are drawn, not child windows, so they are placed even when the boxes do not
    // exist yet.
    if (historyBox.GetSafeHwnd() != nullptr && inputBox.GetSafeHwnd() != nullptr) {
        historyBox.MoveWindow(&history, FALSE);
        inputBox.MoveWindow(&input, FALSE);
        historyBox.Invalidate();
        inputBox.Invalidate();
    }
    // The bottom row hangs off the history box's right edge, and the toolbar sits 3 pixels under
    // its bottom, as EndSplitterDrag also does.
    const int R = history.right;
    const int B = history.bottom;
    m_buttons[MinimizeButton].MoveTo(W - 87, 2);
    m_buttons[MaximizeButton].MoveTo(W - 60, 2);
    m_buttons[RestoreButton].MoveTo(W - 60, 2);
    m_buttons[CloseButton].MoveTo(W - 33, 2);
    m_buttons[CloseTextButton].MoveTo(R - 167, H - 43);
    m_buttons[SendButton].MoveTo(R - 89, H - 43);
    m_buttons[SendModeButton].MoveTo(R - 13, H - 43);
    const struct {
        int index;
        int x;
        int y;
    } places[] = {{VideoButton, 10, 50},        {VoiceButton, 62, 50},          {FileButton, 113, 50},
                  {FontButton, 10, B + 3},      {FaceButton, 35, B + 3},        {ScreenshotButton, 60, B + 3},
                  {ChatRecordButton, 85, B + 3}, {VideoSettingsButton, 45, 50}, {VoiceSettingsButton, 97, 50},
                  {FileSettingsButton, 145, 50}, {ChatRecordSettingsButton, 160, B + 3}};
    for (const auto& place : places) {
        m_iconButtons[place.index - VideoButton].MoveTo(place.x, place.y);
    }
}

void KNChatDialog::LoadSkinImages() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    const CString folder = skin->GetSkinDirectory();
    m_frame.Load(folder, "ChatWnd_Top", 50);
    m_panelCollection.ApplySkin(skin);
    m_linkCollection.ApplySkin(skin);
    m_buttonCollection.ApplySkin(skin);
    m_iconButtonCollection.ApplySkin(skin);
    // The menu is loaded only once; later calls only restyle it and refresh its checks.
    if (sendModeMenu.GetSafeHmenu() == nullptr) {
        sendModeMenu.LoadMenu(IDR_SEND_MODE_MENU);
    }
    if (sendModeMenu.GetSafeHmenu() != nullptr) {
        sendModeMenu.SetStyle(folder + "Menu_Separator.bmp", RGB(0, 0, 0), 0xFFFFFF, 0x6D6D6D, 0xE1AA00, 0xFDF2E3,
                              0xFCE7C7);
        // The check marks follow the current send mode, which with a host is the one shared by
        // every chat window.
        const bool enter = GetSendMode() == 0;
        sendModeMenu.CheckMenuItem(ID_SEND_BY_ENTER, MF_BYCOMMAND | (enter ? MF_CHECKED : MF_UNCHECKED));
        sendModeMenu.CheckMenuItem(ID_SEND_BY_CTRL_ENTER, MF_BYCOMMAND | (enter ? MF_UNCHECKED : MF_CHECKED));
    }
    m_titleIcon.LoadFromFile(folder + "Icon_Tray.ico", 32, 32);
}

void KNChatDialog::SetFriendImage(const CString& path) {
    friendImagePath = path;
    // The image is loaded here so painting does not read the file each time.
    LoadGdiplusImage(path, m_friendImage);
}

void KNChatDialog::SetOwnImage(const CString& path) {
    ownImagePath = path;
    LoadGdiplusImage(path, m_ownImage);
}

void KNChatDialog::SetContact(const CString& name, const CString& number) {
    m_number = number;
    CString text;
    // With name "Li" and number "123" the text is "Li(123)", the form GetContactName parses back.
    text.Format("%s(%s)", static_cast<const char*>(name), static_cast<const char*>(number));
    contactLink.m_text = text;
    // Before the window exists, only the text is stored; CreateHeader picks it up.
    if (GetSafeHwnd() != nullptr) {
        SetWindowText(text);
        InvalidateRect(&contactLink.m_rect);
    }
}

CString KNChatDialog::GetContactName() const {
    const CString& text = contactLink.m_text;
    if (text.IsEmpty()) {
        return CString();
    }
    // The last character is dropped and the rest is cut at the first "(". For "Li(123)",
    // withoutLast is "Li(123", "(" is at 2, and the result is "Li". Text with no "(" gives an
    // empty name.
    const CString withoutLast = text.Left(text.GetLength() - 1);
    const int open = withoutLast.Find('(');
    return open >= 0 ? withoutLast.Left(open) : CString();
}

// A host's value wins, so every chat window with the same host uses one send key.
int KNChatDialog::GetSendMode() const { return mainWindow != nullptr ? mainWindow->GetChatSendKey() : m_ownSendMode; }

void KNChatDialog::SetSendMode(int mode) {
    if (mainWindow != nullptr) {
        mainWindow->SetChatSendKey(mode);
    } else {
        m_ownSendMode = mode;
    }
}

// The input's default character format is applied to the newly appended history text, so it shows
// in the input's chosen font.
void KNChatDialog::SendChatMessage() {
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    inputBox.GetDefaultCharFormat(format);

    // Selecting everything is how the history's current end position is read.
    historyBox.SetSel(0, -1);
    long start = 0;
    long end = 0;
    historyBox.GetSel(start, end);
    // The formatting starts two characters before the old end, never below 0 for an empty history.
    const long from = std::max(0L, end - 2);

    AppendHistory();

    historyBox.SetSel(from, -1);
    historyBox.SetSelectionCharFormat(format);
    // Collapses the selection to the end so the next append is not affected by the formatted
    // range.
    historyBox.SetSel(-1, -1);

    inputBox.ClearText();
    inputBox.SetFocus();
    // After clearing, focus returns to the input so typing can continue.
    historyBox.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
}

void KNChatDialog::AppendHistory() {
    SYSTEMTIME now{};
    AfxGetLocalTime(&now);
    char time[16] = {};
    // "HH:MM:SS" fits in the 16-byte buffer.
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
    historyBox.AppendText(GetContactName() + "  " + time + "\r\n");
    // The emoticons go with the words, where they stood.
    historyBox.AppendContentOf(inputBox);
    historyBox.AppendText("\r\n");
    historyBox.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
}

BOOL KNChatDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        // Escape is swallowed: passed on, it would reach OnCancel and destroy the window.
        if (msg->wParam == VK_ESCAPE) {
            return TRUE;
        }
        if (msg->wParam == VK_RETURN) {
            // A negative GetKeyState result means Ctrl is down.
            const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
            const int mode = GetSendMode();
            if (ctrl) {
                // Ctrl+Enter sends only in mode 1; in mode 0 it goes on to the dialog, where OnOK
                // does nothing.
                if (mode == 1) {
                    SendChatMessage();
                    return TRUE;
                }
                return CDialog::PreTranslateMessage(msg);
            }
            // Plain Enter acts only in the input box: it sends in mode 0 and inserts a new line in
            // mode 1.
            if (::GetFocus() == inputBox.GetSafeHwnd()) {
                if (mode == 0) {
                    SendChatMessage();
                    return TRUE;
                }
                return CDialog::PreTranslateMessage(msg);  // a new line in the input box
            }
            // A plain Enter with focus anywhere else is dropped.
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

void KNChatDialog::ShowMessage(const char* text) { MessageBox(text, nullptr, MB_OK); }

// The window buttons, send, send mode, font and face act directly; any other index shows its table
// message, and an index with no matching row does nothing.
void KNChatDialog::OnButtonClick(int index) {
    switch (index) {
    case MinimizeButton:
        MinimizeWindow();
        return;
    case MaximizeButton:
        MaximizeWindow();
        return;
    case RestoreButton:
        RestoreWindow();
        return;
    case CloseButton:
    case CloseTextButton:
        // Both close buttons only hide the window, so the object and its history stay; only
        // destroying it ends the window.
        HideWindow();
        return;
    case SendButton:
        SendChatMessage();
        return;
    case SendModeButton:
        ShowSendModeMenu();
        return;
    case FontButton:
        ChooseInputFont();
        return;
    case FaceButton:
        ShowEmoticonPicker();
        return;
    default:
        break;
    }
    for (const IconButtonRow& row : kIconButtons) {
        if (row.index == index && row.message != nullptr) {
            ShowMessage(row.message);
            return;
        }
    }
}

void KNChatDialog::OnTextLinkClick(int index) {
    // Index 0 is the contact link, the only link CreateHeader adds.
    if (index == 0) {
        KNUserInfoLookerDialog::Open();
    }
}

void KNChatDialog::OnSendByEnter() {
    // The mode goes to the host when there is one; only this window's menu checks are updated
    // here.
    SetSendMode(0);
    sendModeMenu.CheckMenuItem(ID_SEND_BY_ENTER, MF_BYCOMMAND | MF_CHECKED);
    sendModeMenu.CheckMenuItem(ID_SEND_BY_CTRL_ENTER, MF_BYCOMMAND | MF_UNCHECKED);
}

void KNChatDialog::OnSendByCtrlEnter() {
    SetSendMode(1);
    sendModeMenu.CheckMenuItem(ID_SEND_BY_CTRL_ENTER, MF_BYCOMMAND | MF_CHECKED);
    sendModeMenu.CheckMenuItem(ID_SEND_BY_ENTER, MF_BYCOMMAND | MF_UNCHECKED);
}

void KNChatDialog::OnAutoReply() {}

void KNChatDialog::ShowSendModeMenu() {
    CMenu* popup = sendModeMenu.GetSubMenu(0);
    if (popup == nullptr) {
        return;
    }
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // Opened at the cursor with this window as owner, so the chosen item arrives as a command
    // routed through the message map to OnSendByEnter or OnSendByCtrlEnter.
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

void KNChatDialog::ChooseInputFont() {
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    inputBox.GetDefaultCharFormat(format);
    // The dialog starts from the input's current default format and only writes it back on OK.
    CFontDialog dialog(format, CF_SCREENFONTS, nullptr, this);
    if (dialog.DoModal() == IDOK) {
        dialog.GetCharFormat(format);
        inputBox.SetDefaultCharFormat(format);
    }
}

void KNChatDialog::ShowEmoticonPicker() {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // The picker is modal and opens at the cursor.
    KNUserFaceDialog picker(cursor, this);
    if (picker.DoModal() != IDOK) {
        return;
    }
    const CString face = picker.GetSelectedFace();
    // A face that does not load is never inserted; the box keeps its text.
    if (!face.IsEmpty()) {
        inputBox.InsertPictureFile(face);
    }
    inputBox.SetFocus();
}

int KNChatDialog::InputPictureCount() const { return inputBox.PictureCount(); }

void KNChatDialog::MaximizeWindow() {
    // The current placement is saved before maximizing so RestoreWindow can put the window back
    // where it was.
    savedPlacement.length = sizeof savedPlacement;
    GetWindowPlacement(&savedPlacement);
    // While maximized, OnNcHitTest offers no sizing edges and drags are turned off.
    m_maximized = true;
    MaximizeToWorkArea();
    LayoutControls();
    m_dragDisabled = true;
    m_buttons[MaximizeButton].Hide();
    m_buttons[RestoreButton].Show();
    LayoutControls();
    Invalidate();
}

void KNChatDialog::RestoreWindow() {
    // Uses the placement saved by the last MaximizeWindow.
    SetWindowPlacement(&savedPlacement);
    m_maximized = false;
    LayoutControls();
    m_dragDisabled = false;
    m_buttons[MaximizeButton].Show();
    m_buttons[RestoreButton].Hide();
    LayoutControls();
    Invalidate();
}

// The window is destroyed rather than ended as a modal dialog, which leads to OnDestroy and
// PostNcDestroy.
void KNChatDialog::OnCancel() { DestroyWindow(); }

void KNChatDialog::OnDestroy() {
    CDialog::OnDestroy();
    // The frame bitmaps are released with the window.
    m_frame.Release();
    // The map forgets the window before the object goes.
    if (mainWindow != nullptr) {
        mainWindow->OnChatWindowDestroyed(this);
    }
}

void KNChatDialog::PostNcDestroy() {
    KNDialog::PostNcDestroy();
    // Only a window from Make deletes itself; one built with the constructor must be deleted by
    // its creator.
    if (m_deleteWhenDestroyed) {
        delete this;
    }
}

// ---- painting --------------------------------------------------------------------------

void KNChatDialog::OnPaint() {
    CPaintDC paint(this);
    PaintTo(&paint);
    // The region is set after each paint.
    SetRoundRegion();
}

LRESULT KNChatDialog::OnPrintClient(WPARAM dc, LPARAM flags) {
    // Renders the same picture into a caller's DC, for example when the window is printed.
    PaintTo(CDC::FromHandle(reinterpret_cast<HDC>(dc)));
    return 0;
}

void KNChatDialog::PaintTo(CDC* target) {
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    // Everything is drawn into the buffer over a white background and copied to the target once,
    // so the screen does not flicker.
    Dravo::Drawing::ClientPaintBuffer memory(target, client, RGB(255, 255, 255));

    // The frame goes first and the controls are drawn over it.
    m_frame.Paint(&memory, client);
    m_panelCollection.DrawAll(&memory);
    m_linkCollection.DrawAll(&memory);
    m_buttonCollection.DrawAll(&memory);
    m_iconButtonCollection.DrawAll(&memory);
    // Each rectangle is grown by one pixel so the frame lies just outside the child window's edge.
    for (CRect box : {GetHistoryRect(), GetInputRect()}) {
        box.InflateRect(1, 1);
        DrawFrameRect(&memory, box, kBoxFrame);
    }
    // The picture rectangles are stored here, and the mouse handlers test clicks against them.
    friendImageRect = CRect(W - 129, 91, W - 18, 201);
    ownImageRect = CRect(W - 129, H - 169, W - 18, H - 58);
    DrawPicture(&memory, friendImageRect, CPoint(W - 123, 97), m_friendImage.get());
    DrawPicture(&memory, ownImageRect, CPoint(W - 123, H - 162), m_ownImage.get());
    if (m_titleIcon.m_hIcon != nullptr) {
        DrawIconAt(m_titleIcon.m_hIcon.get(), &memory, 5, 3, 32, 32);
    }
}

// A rounded frame, then a 98-pixel square in the frame colour with the image drawn at 96 pixels
// one pixel inside, leaving a one-pixel border.
void KNChatDialog::DrawPicture(CDC* dc, const CRect& frame, const CPoint& square, Gdiplus::Image* picture) {
    ::RoundRect(dc->GetSafeHdc(), frame.left, frame.top, frame.right, frame.bottom, 5, 5);
    dc->FillSolidRect(square.x, square.y, 98, 98, kBoxFrame);
    // With no loaded image only the empty square shows.
    if (Dravo::Drawing::IsImageLoaded(picture)) {
        Gdiplus::Graphics graphics(dc->GetSafeHdc());
        graphics.DrawImage(picture, square.x + 1, square.y + 1, 96, 96);
    }
}

// The background is not erased, since PaintTo covers the whole client area.
BOOL KNChatDialog::OnEraseBkgnd(CDC* dc) { return TRUE; }

// ---- mouse and size --------------------------------------------------------------------

LRESULT KNChatDialog::OnNcHitTest(CPoint point) {
    const LRESULT hit = CDialog::OnNcHitTest(point);
    // Maximized windows, and points the base class already classified as non-client, keep the base
    // result.
    if (hit != HTCLIENT || m_maximized) {
        return hit;
    }
    CRect window;
    GetWindowRect(&window);
    // The top strip drags the window; the other edges size it.
    const bool left = point.x < window.left + kSizingEdge;
    const bool right = point.x >= window.right - kSizingEdge;
    const bool bottom = point.y >= window.bottom - kSizingEdge;
    // Corners are checked before single edges, so the bottom 4 pixels of a side edge size
    // diagonally.
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (bottom) return HTBOTTOM;
    // The left and right edges size only below the top 25 pixels.
    if (left && point.y > window.top + 25) return HTLEFT;
    if (right && point.y > window.top + 25) return HTRIGHT;
    return HTCLIENT;
}

BOOL KNChatDialog::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (hitTest == HTCLIENT && wnd == this) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        // A running drag keeps the resize cursor even when the pointer leaves the zone.
        if (splitterDragging || InSplitterZone(cursor)) {
            ::SetCursor(::LoadCursorA(nullptr, IDC_SIZENS));
            return TRUE;
        }
    }
    // Child windows such as the two boxes get their own default cursor.
    if (wnd != this) {
        return static_cast<BOOL>(Default());
    }
    return KNDialog::OnSetCursor(wnd, hitTest, message);
}

bool KNChatDialog::InSplitterZone(const CPoint& point) const {
    const CRect history = GetHistoryRect();
    // The zone runs from x 11 to the history box's right edge and covers the 4 rows just under its
    // bottom. For a bottom of 324, y is 325 to 328.
    return point.x >= 11 && point.x < history.right && point.y > history.bottom && point.y < history.bottom + 5;
}

void KNChatDialog::InvertSplitterLine(int y) {
    const CRect history = GetHistoryRect();
    // A cache DC does not clip the child windows the line crosses.
    const afx::WindowDC dc(GetSafeHwnd(), DCX_CACHE);
    if (dc == nullptr) {
        return;
    }
    ::PatBlt(dc, history.left, y, history.Width(), 1, DSTINVERT);
}

void KNChatDialog::OnLButtonDown(UINT flags, CPoint point) {
    // Hit tests run in order: buttons, icon buttons, link, splitter, pictures, and only then the
    // base class.
    if (m_buttonCollection.OnLButtonDown(point)) {
        return;
    }
    if (m_iconButtonCollection.OnLButtonDown(point)) {
        return;
    }
    if (m_linkCollection.OnLButtonDown(point)) {
        return;
    }
    if (InSplitterZone(point)) {
        // Capture keeps mouse messages coming while the pointer is over the boxes or outside the
        // window.
        SetCapture();
        splitterDragging = true;
        lastDragPoint = point;
        InvertSplitterLine(point.y);
        return;
    }
    if (friendImageRect.PtInRect(point) || ownImageRect.PtInRect(point)) {
        KNUserInfoLookerDialog::Open();
        return;
    }
    KNDialog::OnLButtonDown(flags, point);
}

void KNChatDialog::OnMouseMove(UINT flags, CPoint point) {
    if (!m_buttonCollection.OnMouseMove(point) && !m_iconButtonCollection.OnMouseMove(point) &&
        !m_linkCollection.OnMouseMove(point)) {
        if (InSplitterZone(point)) {
            ::SetCursor(::LoadCursorA(nullptr, IDC_SIZENS));
        } else {
            KNDialog::OnMouseMove(flags, point);
        }
    }
    if (splitterDragging) {
        const CRect history = GetHistoryRect();
        const CRect input = GetInputRect();
        // The line stays at least 50 pixels below the history top and 50 above the input bottom.
        // With tops and bottoms 91 and 444, y may range from 141 to 394; outside that, the line
        // stays at the last accepted point.
        if (point.y >= history.top + kSplitterMargin && point.y + kSplitterMargin <= input.bottom) {
            // The old line is erased before the new one is drawn.
            InvertSplitterLine(lastDragPoint.y);
            InvertSplitterLine(point.y);
            lastDragPoint = point;
        }
    }
}

void KNChatDialog::OnLButtonUp(UINT flags, CPoint point) {
    // A pressed icon button goes back to normal on any release, even away from it.
    if (Controls::KNIconButton* pressed = m_iconButtonCollection.m_pressedButton) {
        pressed->m_state = Controls::KNIconButton::Normal;
        m_iconButtonCollection.m_pressedButton = nullptr;
        InvalidateRect(&pressed->m_rect);
    }
    m_buttonCollection.OnLButtonUp(point);
    KNDialog::OnLButtonUp(flags, point);
    // The drag ends after the collections have seen the release.
    if (splitterDragging) {
        EndSplitterDrag();
    }
}

void KNChatDialog::EndSplitterDrag() {
    splitterDragging = false;
    if (GetCapture() == this) {
        ::ReleaseCapture();
    }
    // The last accepted point is used, not the release point, so the boxes stay within the limits
    // OnMouseMove enforced.
    const int y = lastDragPoint.y;
    InvertSplitterLine(y);
    CRect history = GetHistoryRect();
    CRect input = GetInputRect();
    history.bottom = y;
    // Keeps the 30-pixel toolbar gap. The input's new height is then what LayoutControls keeps on
    // the next resize.
    input.top = y + 30;
    historyBox.MoveWindow(&history, TRUE);
    inputBox.MoveWindow(&input, TRUE);
    // These are the toolbar buttons that sit under the history box; they move to y+3 as in
    // LayoutControls.
    for (int index : {FontButton, FaceButton, ScreenshotButton, ChatRecordButton, ChatRecordSettingsButton}) {
        Controls::KNIconButton& button = m_iconButtons[index - VideoButton];
        button.MoveTo(button.m_rect.left, y + 3);
    }
    // Repaints the area the box frames and the toolbar occupy.
    CRect around(history.left, history.top, input.right, input.bottom);
    around.InflateRect(1, 1);
    InvalidateRect(&around);
}

void KNChatDialog::OnRButtonDown(UINT flags, CPoint point) {
    if (friendImageRect.PtInRect(point)) {
        ShowMessage("右键好友的形像");
    } else if (ownImageRect.PtInRect(point)) {
        ShowMessage("右键自己的形像");
    }
    Default();
}

void KNChatDialog::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // Skipped until OnInitDialog finishes, since WM_SIZE can arrive while the window is being
    // created, and skipped when minimized.
    if (initialised && type != SIZE_MINIMIZED) {
        LayoutControls();
        Invalidate();
    }
}

void KNChatDialog::OnSizing(UINT side, LPRECT rect) {
    CDialog::OnSizing(side, rect);
    // Widened and heightened away from the edge being dragged.
    if (rect->right - rect->left < MinWidth) {
        if (side == WMSZ_LEFT || side == WMSZ_TOPLEFT || side == WMSZ_BOTTOMLEFT) {
            rect->left = rect->right - MinWidth;
        } else {
            rect->right = rect->left + MinWidth;
        }
    }
    if (rect->bottom - rect->top < MinHeight) {
        if (side == WMSZ_TOP || side == WMSZ_TOPLEFT || side == WMSZ_TOPRIGHT) {
            rect->top = rect->bottom - MinHeight;
        } else {
            rect->bottom = rect->top + MinHeight;
        }
    }
}

// Reports this window's state to the probe writer. The menu checks read as false while the menu is
// not loaded.
void KNChatDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("contact", contactLink.m_text);
    writer.Add("number", m_number);
    writer.Add("sendMode", GetSendMode());
    writer.Add("maximized", m_maximized);
    writer.Add("splitterDragging", splitterDragging);
    writer.AddRect("history", GetHistoryRect());
    writer.AddRect("input", GetInputRect());
    writer.Add("inputPictures", InputPictureCount());
    writer.Add("historyPictures", HistoryPictureCount());
    const bool enterChecked =
        sendModeMenu.GetSafeHmenu() != nullptr &&
        (sendModeMenu.GetMenuState(ID_SEND_BY_ENTER, MF_BYCOMMAND) & MF_CHECKED) != 0;
    const bool ctrlEnterChecked =
        sendModeMenu.GetSafeHmenu() != nullptr &&
        (sendModeMenu.GetMenuState(ID_SEND_BY_CTRL_ENTER, MF_BYCOMMAND) & MF_CHECKED) != 0;
    writer.Add("menuEnterChecked", enterChecked);
    writer.Add("menuCtrlEnterChecked", ctrlEnterChecked);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
