/*
 * Runs the frame of the main window. The constructor creates both databases and the 18-high header
 * font, and registers the window with DialogRegistry. OnInitDialog then creates three title
 * buttons and three text panels, applies the skin, sizes the window and lays it out. Painting is
 * double-buffered. Mouse messages go first to the button collection, which reports clicks through
 * OnButtonClick. The tray menu's commands reach OnTrayShow and OnTrayExit, and exit is refused
 * during a call.
 */
#include "Kestrin.UI.Dialogs/KNMainDialog.h"

#include "Dravo.Drawing/DrawImageAt.h"
#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "core/CKestrinIMDlg.h"
#include "skin/DialogRegistry.h"
#include "skin/SkinManager.h"

#include <afx/CBitmap.h>
#include <afx/CDC.h>
#include <afx/CWinApp.h>
#include <afx/CMenu.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

// OnInitDialog applies this size. OnPaint draws the two backgrounds at widths 285 and 472 and
// height 576 to fill it.
constexpr int kWideWidth = 758;
constexpr int kHeight = 576;

}  // namespace

BEGIN_MESSAGE_MAP(KNMainDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_COMMAND(ID_TRAY_SHOW, &KNMainDialog::OnTrayShow)
    ON_COMMAND(ID_TRAY_EXIT, &KNMainDialog::OnTrayExit)
END_MESSAGE_MAP()

KNMainDialog::KNMainDialog(CWnd* parent)
    : KNDialog(IDD, parent),
      m_contactDatabase(std::make_unique<ContactDatabase>()),
      m_configDatabase(std::make_unique<ConfigDatabase>()) {
    // The font is created once, here, and OnInitDialog and OnSkinChanged both point the title and
    // account panels at it.
    m_headerFont.CreateFont(18, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_DONTCARE, "宋体");
    // Registration happens at construction, before the window exists.
    DialogRegistry::Instance()->Add(this);
}

KNMainDialog::~KNMainDialog() = default;

BOOL KNMainDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    // The rectangle here only gives the 25×18 size; LayoutControls sets the real positions.
    m_buttons[0].Create(MinimiseButton, "", CRect(0, 0, 25, 18), skin->WndTopBtnMiniDefaultImage,
                        skin->WndTopBtnMiniOverImage, skin->WndTopBtnMiniDownImage);
    m_buttons[1].Create(CloseButton, "", CRect(0, 0, 25, 18), skin->WndTopBtnExitDefaultImage,
                        skin->WndTopBtnExitOverImage, skin->WndTopBtnExitDownImage);
    m_buttons[2].Create(NarrowButton, "", CRect(0, 0, 25, 18), skin->WndTopBtnExitDefaultImage,
                        skin->WndTopBtnExitOverImage, skin->WndTopBtnExitDownImage);
    for (auto& button : m_buttons) {
        m_buttonCollection.Add(&button);
    }
    // The host pointer is the window the collection draws on. The event pointer sends clicks to
    // OnButtonClick.
    m_buttonCollection.m_pHostWnd = this;
    m_buttonCollection.m_pEvent = this;

    m_titlePanel.m_text = "Vonari";
    m_accountPanel.m_state = Dravo::UI::DRControl::Normal;
    // The balance panel stays hidden until ShowBalance shows it.
    m_balancePanel.m_state = Dravo::UI::DRControl::Hidden;
    for (Controls::KNTextPanel* panel : {&m_titlePanel, &m_accountPanel, &m_balancePanel}) {
        m_panelCollection.Add(panel);
    }
    m_panelCollection.m_pHostWnd = this;
    LoadSkinImages();
    // The header's account is larger than the skin's interface font.
    m_accountPanel.m_pFont = &m_headerFont;
    m_titlePanel.m_pFont = &m_headerFont;

    // The size must be set before LayoutControls, which reads the client rectangle.
    SetWindowSize(kWideWidth, kHeight);
    LayoutControls();
    return TRUE;
}

void KNMainDialog::LoadSkinImages() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    LoadGdiplusImage(skin->MainWndBackground, m_leftBackground);
    LoadGdiplusImage(skin->MainWndADBackground, m_rightBackground);
    LoadGdiplusImage(skin->GetSkinDirectory() + "UserHead_Big.gif", m_headImage);
    m_buttonCollection.ApplySkin(skin);
    m_panelCollection.ApplySkin(skin);
    for (Controls::KNTextPanel* panel : {&m_titlePanel, &m_accountPanel, &m_balancePanel}) {
        panel->m_textColor = skin->TextColorDefault;
    }
}

void KNMainDialog::LayoutControls() {
    CRect client;
    GetClientRect(&client);
    // The minimise and close buttons sit at fixed offsets 235 and 260 from the left, and the third
    // button sits against the right edge. On a 758-wide client that puts it at x 733.
    m_buttons[0].SetRect(CRect(CPoint(client.left + 235, client.top), CSize(25, 18)));
    m_buttons[1].SetRect(CRect(CPoint(client.left + 260, client.top), CSize(25, 18)));
    m_buttons[2].SetRect(CRect(CPoint(client.right - 25, client.top), CSize(25, 18)));
    // A four-number CRect gives the right and bottom edges, not the size, so on a client at the
    // origin the title covers 5,5 to 150,30.
    m_titlePanel.SetRect(CRect(client.left + 5, client.top + 5, 150, 30));
    m_accountPanel.SetRect(CRect(client.left + 65, client.top + 32, client.left + 280, client.top + 52));
    const int balanceTop = client.top + 55;
    // The panel's hidden or normal state is saved before SetRect and put back after it. This keeps
    // a relayout from changing whether the balance is shown.
    const bool hidden = m_balancePanel.m_state == Dravo::UI::DRControl::Hidden;
    m_balancePanel.SetRect(CRect(client.left + 90, balanceTop, client.left + 146, balanceTop + 15));
    m_balancePanel.m_state = hidden ? Dravo::UI::DRControl::Hidden : Dravo::UI::DRControl::Normal;
}

void KNMainDialog::OnSkinChanged() {
    LoadSkinImages();
    // This uses the same order as OnInitDialog: first the skin, then the header font on the two
    // header panels.
    m_accountPanel.m_pFont = &m_headerFont;
    m_titlePanel.m_pFont = &m_headerFont;
    Invalidate();
}

void KNMainDialog::OnStatusInvisible() {
    // Only this call sets the flag, and the probe output reports it.
    m_invisible = true;
    Invalidate(FALSE);
}

void KNMainDialog::RefreshGroupTree() {
    // The call-group tree comes with the main window's pages.
}

void KNMainDialog::SetHeaderName(const CString& name) {
    m_headerName = name;
    m_accountPanel.m_text = name;
    if (GetSafeHwnd() != nullptr) {
        Invalidate(FALSE);
    }
}

void KNMainDialog::ShowBalance(const CString& balance) {
    m_balanceText = balance;
    m_balancePanel.m_text = balance;
    m_balancePanel.Show();
    if (GetSafeHwnd() != nullptr) {
        // Only the balance panel's rectangle is repainted, not the whole window.
        InvalidateRect(&m_balancePanel.m_rect, FALSE);
    }
}

void KNMainDialog::SetUserLevel(int level) {
    m_userLevel = level;
    if (GetSafeHwnd() != nullptr) {
        Invalidate(FALSE);
    }
}

void KNMainDialog::ShowTrayMenu() {
    CMenu menu;
    // A missing menu resource or submenu gives no menu and no error.
    if (!menu.LoadMenu(IDR_TRAY_MENU)) {
        return;
    }
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == nullptr) {
        return;
    }
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // The owner must be in front, or the menu stays open when the user
    // clicks elsewhere.
    SetForegroundWindow();
    // The call returns once the menu closes, and its commands go through this window's message map
    // to OnTrayShow or OnTrayExit. The empty message posted afterwards goes with the
    // SetForegroundWindow call above, as is usual for notification-area menus.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    PostMessage(WM_NULL);
}

void KNMainDialog::OnTrayShow() { ShowWindow(SW_SHOW); }

void KNMainDialog::OnTrayExit() {
    // During a call the exit is refused. The host shows a notice, and with no host nothing is
    // shown.
    if (m_inCall) {
        if (m_pHost != nullptr) {
            m_pHost->ShowNotice("通话中无法关闭！");
        }
        return;
    }
    QuitApplication();
}

void KNMainDialog::QuitApplication() {
    // WM_CLOSE goes synchronously to the application's main window, not to this dialog, so what
    // that window does on close decides whether the program ends.
    CWnd* host = AfxGetMainWnd();
    if (host != nullptr) {
        host->SendMessage(WM_CLOSE);
    }
}

void KNMainDialog::OnButtonClick(int index) {
    switch (index) {
    case MinimiseButton:
        MinimizeWindow();
        break;
    // Both of these buttons quit directly; this path asks no close question.
    case CloseButton:
    case NarrowButton:
        QuitApplication();
        break;
    default:
        break;
    }
}

void KNMainDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("account", m_account);
    writer.Add("headerName", m_headerName);
    writer.Add("inCall", m_inCall);
    writer.Add("callConnected", m_callConnected);
    writer.Add("historyLoaded", m_historyLoaded);
    writer.Add("balance", m_balanceText);
    writer.Add("userLevel", m_userLevel);
    writer.Add("invisible", m_invisible);
    // The database is created in the constructor, so it can be dereferenced here without a check.
    writer.Add("contactDatabase", m_contactDatabase->path());
    writer.Add("downloadedContacts", static_cast<int>(m_downloadedContacts.size()));
}

void KNMainDialog::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    // The off-screen bitmap covers the whole client. It is filled white first, so any area the
    // images do not cover shows white.
    bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(&client, RGB(255, 255, 255));
    memory.SetBkMode(TRANSPARENT);
    // The images are drawn in order: left background, right background, the 60×60 head image at
    // (3, 30), then the buttons and panels on top.
    DrawImageAt(&memory, m_leftBackground.get(), 0, 0, 285, 576);
    DrawImageAt(&memory, m_rightBackground.get(), 285, 0, 472, 575);
    DrawImageAt(&memory, m_headImage.get(), 3, 30, 60, 60);
    m_buttonCollection.DrawAll(&memory);
    m_panelCollection.DrawAll(&memory);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The old bitmap is selected back before the CBitmap goes out of scope.
    memory.SelectObject(old);
    // The round window region is applied again on every paint.
    SetRoundRegion();
}

// Returning TRUE skips erasing the background. OnPaint covers the whole client from the memory DC,
// so nothing is left unpainted.
BOOL KNMainDialog::OnEraseBkgnd(CDC* dc) { return TRUE; }

void KNMainDialog::OnMouseMove(UINT flags, CPoint point) {
    // The base handler runs only when the button collection did not take the point.
    if (!m_buttonCollection.OnMouseMove(point)) {
        KNDialog::OnMouseMove(flags, point);
    }
}

void KNMainDialog::OnLButtonDown(UINT flags, CPoint point) {
    if (!m_buttonCollection.OnLButtonDown(point)) {
        KNDialog::OnLButtonDown(flags, point);
    }
}

void KNMainDialog::OnLButtonUp(UINT flags, CPoint point) {
    // Both the collection and the base handler get every button-up, so the base also sees a
    // release that happens over a button.
    m_buttonCollection.OnLButtonUp(point);
    KNDialog::OnLButtonUp(flags, point);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
