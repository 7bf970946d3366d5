/*
 * Runs the login page. OnInitDialog builds the skinned buttons, auto-login box, links, red tip
 * line and account edit, loads the stored account into g_user, and lays the controls out around
 * the client's middle; later resizes repeat that layout. A login starts from the login button or
 * Enter. DoLogin saves the auto-login choice, checks the fields, and only then calls the host's
 * Login. The two links set the registration page's mode and slide that page in over this one.
 * Pictures are decoded at the first paint, and the tip line is timed by m_tip.
 */
#include "Kestrin.UI.Dialogs/Login/KNLoginDialog.h"

#include "Dravo.Drawing/DrawImageAt.h"
#include "Kestrin.UI.Dialogs/Login/ILoginHost.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRegDialog.h"
#include "Kestrin.UI.Dialogs/Shared/PageDrag.h"
#include "Kestrin.UI.Dialogs/Shared/TitleButtons.h"
#include "core/AppGlobals.h"
#include "core/ConfigFile.h"
#include "core/ServiceSettings.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CWinApp.h>
#include <afx/CWndLife.h>
#include <afx/HandleOwners.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

// Every refusal in DoLogin shows this same text for 5 seconds, whatever the reason.
const char kInputErrorTip[] = "您的输入有误，请重新输入！";

// The first WM_SIZE a login page gets comes while it is being created,
// before its controls exist; only that one is skipped, once per process.
bool g_firstSizePending = true;

}  // namespace

BEGIN_MESSAGE_MAP(KNLoginDialog, LoginPage)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK_AS_PRESS()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

KNLoginDialog::KNLoginDialog(CWnd* parent) : LoginPage(IDD, parent) {
    // ShowTip measures the tip text in this font, so it is made with the page rather than with the
    // window: 15 pixels high, normal weight.
    m_tipFont.CreateFont(15, 0, 0, 0, 400, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_DONTCARE, "宋体");
}

KNLoginDialog::~KNLoginDialog() = default;

BOOL KNLoginDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // This resize sends WM_SIZE while m_controlsReady is still false, so LayoutControls returns at
    // once; the real layout runs near the end of this method.
    MoveWindow(0, 0, 499, 299);

    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    // Indexes 0 and 1 are the title buttons, which OnButtonClick hands to OnTitleButtonClick
    // first; the login button is index 2.
    CreateTitleButtons(m_buttons[MinimiseButton], m_buttons[CloseButton], skin);
    m_buttons[LoginButton].Create(LoginButton, "登录", CRect(0, 0, 102, 32), skin->WndBtnMiddleDefaultImage,
                                  skin->WndBtnMiddleOverImage, skin->WndBtnMiddleDownImage);
    for (auto& button : m_buttons) {
        m_buttonCollection.Add(&button);
    }

    m_autoLoginBox.m_index = 0;
    m_autoLoginBox.m_text = "自动登录";
    m_autoLoginBox.m_rect = CRect(0, 0, 70, 25);
    m_autoLoginBox.m_savedWidth = 70;
    m_autoLoginBox.m_savedHeight = 25;
    m_autoLoginBox.m_checkState = Controls::KNCheckBox::Unchecked;
    m_checkBoxCollection.Add(&m_autoLoginBox);
    HostControls(m_checkBoxCollection);

    // OnTextLinkClick passes these indexes, 0 and 1, to the registration page as its mode.
    m_links[0].Create(0, "注册账号", 0, 0, 100, 20, skin->LinkTextColorDefaultColor);
    m_links[1].Create(1, "找回密码", 0, 0, 100, 20, skin->LinkTextColorDefaultColor);
    for (auto& link : m_links) {
        m_linkCollection.Add(&link);
    }

    // The tip line stays hidden until a tip is shown; every layout hides it again.
    m_tipPanel.m_rect = CRect(0, 0, 500, 20);
    m_tipPanel.m_textColor = RGB(200, 0, 0);
    m_tipPanel.m_state = Dravo::UI::DRControl::Hidden;
    m_panelCollection.Add(&m_tipPanel);

    m_background.Load(skin->GetSkinDirectory() + "LoginWndBackgroundImage.png");
    m_buttonCollection.ApplySkinColours(skin);
    m_checkBoxCollection.ApplySkinColours(skin);
    // The pictures of the skin the page was made in, as its background's.
    m_pictureFolder = skin->GetSkinDirectory();
    m_boxPictures[0] = skin->CheckBoxDefaultImage;
    m_boxPictures[1] = skin->CheckBoxOverImage;
    m_boxPictures[2] = skin->CheckBoxDownImage;
    m_linkCollection.ApplySkin(skin);
    m_panelCollection.ApplySkin(skin);

    m_accountEdit.SubclassDlgItem(IDC_ACCOUNT, this);
    char buffer[kConfigValueBufferSize] = {};
    // The account stored under the user key of config.ini's user_info section; DoLogin and
    // SlideInRegisterPage later overwrite g_user with whatever the edit holds.
    g_user = ReadConfigValueScrambled("user_info", "user", buffer, "config.ini");
    m_accountEdit.SetWindowText(g_user);

    // This flag must be set first: LayoutControls does nothing while it is false, so WM_SIZE
    // messages before this point leave the controls unplaced.
    m_controlsReady = true;
    LayoutControls();

    m_editFont.CreateFont(19, 0, 0, 0, 400, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_DONTCARE, "宋体");
    m_accountEdit.SetFont(&m_editFont);
    if (CWnd* password = GetDlgItem(IDC_PASSWORD)) {
        password->SetFont(&m_editFont);
    }
    return TRUE;
}

// Places each control relative to the client's middle. For a 500 x 300 client, cx is 250 and cy is
// 150. The account edit goes to (180, 165), the password to (180, 195), the links to x 350, the
// login button to (180, 230), the box to (320, 240) and the tip to (250, 270).
void KNLoginDialog::LayoutControls() {
    if (!m_controlsReady) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    const int cx = W / 2;
    const int cy = H / 2;
    PlaceTitleButtons(m_buttons[MinimiseButton], m_buttons[CloseButton], W);
    m_accountEdit.MoveWindow(cx - 70, cy + 15, 150, 20);
    if (CWnd* password = GetDlgItem(IDC_PASSWORD)) {
        password->MoveWindow(cx - 70, cy + 45, 150, 20);
    }
    m_links[0].Layout(CRect(CPoint(cx + 100, cy + 15), CSize(100, 20)));
    m_links[1].Layout(CRect(CPoint(cx + 100, cy + 45), CSize(100, 20)));
    m_buttons[LoginButton].SetRect(CRect(CPoint(cx - 70, cy + 80), CSize(102, 32)));
    m_autoLoginBox.SetRect(CRect(CPoint(cx + 70, cy + 90), CSize(70, 25)));
    m_tipPanel.MoveTo(cx, cy + 120);
    m_tipPanel.m_state = Dravo::UI::DRControl::Hidden;
}

// Default runs before the layout. The first WM_SIZE after the process starts is ignored; each
// later one lays the controls out again and repaints the whole page.
void KNLoginDialog::OnSize(UINT type, int cx, int cy) {
    Default();
    if (g_firstSizePending) {
        g_firstSizePending = false;
        return;
    }
    LayoutControls();
    Invalidate();
}

// Escape is swallowed before the base sees it. Enter anywhere on the page starts DoLogin instead
// of reaching the focused control.
BOOL KNLoginDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        if (msg->wParam == VK_ESCAPE) {
            return TRUE;
        }
        if (msg->wParam == VK_RETURN) {
            DoLogin();
            return TRUE;
        }
    }
    return KNDialog::PreTranslateMessage(msg);
}

// The auto-login choice is saved to the host and to config.ini before any check, so it is kept
// even when the input is refused. The input is refused when the account or password is empty, or
// when the account has anything but digits. Login is called only when a host is set.
void KNLoginDialog::DoLogin() {
    m_accountEdit.GetWindowText(g_user);
    GetDlgItemText(IDC_PASSWORD, g_password);

    m_autoLogin = IsAutoLoginTicked();
    if (ILoginHost* host = Host()) {
        host->SetSettingsAutoLogin(m_autoLogin);
    }
    WriteConfigValueScrambled("state_config", "AutoLogin", m_autoLogin ? "1" : "0", "config.ini");

    // The service's own password only asks for an SMS; it never logs in.
    const CString& servicePassword = ServiceSettings::Get().servicePassword;
    // This check applies only when a service password is configured; an empty setting matches
    // nothing.
    if (!servicePassword.IsEmpty() && g_password == servicePassword) {
        ShowTip(kInputErrorTip, 5);
        return;
    }
    if (g_user.IsEmpty() || g_password.IsEmpty()) {
        ShowTip(kInputErrorTip, 5);
        return;
    }
    // Pasted text passes the digits-only edit, and the account names a file.
    if (!IsDigitsOnly(g_user)) {
        ShowTip(kInputErrorTip, 5);
        return;
    }
    if (ILoginHost* host = Host()) {
        host->Login(g_user, g_password);
    }
}

// Measures the text on a screen DC, wrapped to the client's width, and centres the panel by the
// measured width. For example, a 500-wide client and text measuring 200 put the panel's left edge
// at 150. Without a window, or when the thread check fails, nothing is shown.
void KNLoginDialog::ShowTip(CString text, int seconds) {
    if (GetSafeHwnd() == nullptr) {
        return;
    }
    // The timer and the repaint belong on the page's own thread.
    if (!ASSERT_WND_THREAD(this)) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    CRect measured(0, 0, client.Width(), 0);
    {
        const afx::DcHandle screen(::CreateDCA("DISPLAY", nullptr, nullptr, nullptr));
        if (screen) {
            afx::ScopedSelect font(screen.get(), m_tipFont.GetSafeHandle());
            ::DrawTextA(screen.get(), text, text.GetLength(), &measured,
                        DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
        }
    }
    m_tipPanel.MoveTo((client.Width() - measured.Width()) / 2, client.Height() / 2 + 120);
    m_tip.Show(text, seconds);
}

// Every timer goes to m_tip first; Default runs for all of them.
void KNLoginDialog::OnTimer(UINT_PTR id) {
    m_tip.OnTimer(id);
    Default();
}

// Safe to call before the window exists: the state is always stored, but the box's rectangle is
// repainted immediately only when there is a window.
void KNLoginDialog::SetAutoLogin(bool on) {
    m_autoLogin = on;
    m_autoLoginBox.m_checkState = on ? Controls::KNCheckBox::Checked : Controls::KNCheckBox::Unchecked;
    if (GetSafeHwnd() != nullptr) {
        InvalidateRect(&m_autoLoginBox.m_rect);
        UpdateWindow();
    }
}

// Copies the account into the registration page's phone field and clears its password. The page
// then slides in from right to left over 400 ms, and this page is hidden. Without a registration
// page, only g_user is updated.
void KNLoginDialog::SlideInRegisterPage() {
    m_accountEdit.GetWindowText(g_user);
    KNRegDialog* reg = RegisterPage();
    if (reg == nullptr) {
        return;
    }
    reg->SetDlgItemText(KNRegDialog::IDC_PHONE, g_user);
    reg->SetDlgItemText(KNRegDialog::IDC_PASSWORD, "");
    ::AnimateWindow(reg->GetSafeHwnd(), 400, AW_SLIDE | AW_HOR_NEGATIVE);
    // Whatever the animation did, the page ends up shown.
    reg->ShowWindow(SW_SHOW);
    ShowWindow(SW_HIDE);
}

void KNLoginDialog::OnButtonClick(int index) {
    if (!OnTitleButtonClick(index) && index == LoginButton) {
        DoLogin();
    }
}

// The registration page's mode is set to the link's index before it slides in; SetMode is skipped
// when the mode already matches.
void KNLoginDialog::OnTextLinkClick(int index) {
    if (index != 0 && index != 1) {
        return;
    }
    KNRegDialog* reg = RegisterPage();
    if (reg == nullptr) {
        return;
    }
    if (reg->GetMode() != index) {
        reg->SetMode(index);
    }
    SlideInRegisterPage();
}

void KNLoginDialog::PublishProbeState(CProbeWriter& writer) {
    LoginPage::PublishProbeState(writer);
    writer.Add("loggedIn", m_loggedIn);
    writer.Add("autoLogin", m_autoLogin);
}

// Runs once per page; later paints skip it. The folder and box pictures come from the skin that
// was active when OnInitDialog ran.
void KNLoginDialog::TakePictures() {
    if (m_picturesTaken) return;
    m_picturesTaken = true;
    m_buttonCollection.LoadPictures(m_pictureFolder);
    m_checkBoxCollection.LoadPictures(m_boxPictures[0], m_boxPictures[1], m_boxPictures[2]);
    // The same picture whatever the skin, from the program folder.
    LoadGdiplusImage(".\\Skins\\Default\\UserHead_Big.gif", m_headImage);
}

// Drawn over the background that LoginPage::Paint has already put in the buffer; the head picture
// is drawn last, so it lies on top.
void KNLoginDialog::DrawPage(CDC* dc) {
    TakePictures();
    m_panelCollection.DrawAll(dc);
    m_linkCollection.DrawAll(dc);
    m_buttonCollection.DrawAll(dc);
    m_checkBoxCollection.DrawAll(dc);
    DrawImageAt(dc, m_headImage.get(), 110, 160, 60, 60);
}

// During a drag, the move only drags the window and no control sees it. Otherwise the buttons,
// then the box, then the links get the move, stopping at the first that claims it.
void KNLoginDialog::OnMouseMove(UINT flags, CPoint point) {
    if (m_dragging) {
        MoveParentWhileDragging(*this, flags, point);
        return;
    }
    if (m_buttonCollection.OnMouseMove(point)) return;
    if (m_checkBoxCollection.OnMouseMove(point)) return;
    m_linkCollection.OnMouseMove(point);
}

void KNLoginDialog::OnLButtonDown(UINT flags, CPoint point) {
    // All three collections and the base see every press; none of them stops the others.
    const bool onButton = m_buttonCollection.OnLButtonDown(point);
    const bool onBox = m_checkBoxCollection.OnLButtonDown(point);
    m_linkCollection.OnLButtonDown(point);
    KNDialog::OnLButtonDown(flags, point);
    // The release comes here wherever it happens, so a press let go outside
    // the window is dropped rather than left showing (a pressed box looks ticked).
    if (onButton || onBox) SetCapture();
}

void KNLoginDialog::OnLButtonUp(UINT flags, CPoint point) {
    // The buttons and the box get the release; the links only get presses.
    m_buttonCollection.OnLButtonUp(point);
    m_checkBoxCollection.OnLButtonUp(point);
    KNDialog::OnLButtonUp(flags, point);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
