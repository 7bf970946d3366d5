/*
 * Registration page of the login window, also used to get a password by text message: SetMode only
 * swaps the background between the two. The user types a phone number, leaves the terms ticked and
 * asks for a code through the login window's host. OnCodeRequestAnswered then either starts a
 * one-second countdown from 60 or restores the request button. FinishRegistration sets the global
 * user and password and logs in through the same host. m_countdown at 60 with no code awaited is
 * the idle state that SyncCodeState, the timer and the answer handler all test. A failure tip
 * stays up until the next edit, tick or click clears it through EndFailure.
 */
#include "Kestrin.UI.Dialogs/AccountPanels/KNRegDialog.h"

#include "Kestrin.UI.Dialogs/Login/ILoginHost.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginDialog.h"
#include "Kestrin.UI.Dialogs/Shared/PageDrag.h"
#include "Kestrin.UI.Dialogs/Shared/TitleButtons.h"
#include "core/AppGlobals.h"
#include "core/ServiceSettings.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CWinApp.h>
#include <afx/CWndLife.h>
#include <afx/IClock.h>
#include <afx/IShellLauncher.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

// Appended to the configured terms host by OpenTermsPage; it is used only for the link to the
// terms.
const char kTermsPath[] = "index.php?m=content&c=index&a=lists&catid=32";
const char kTermsTip[] = "请仔细阅读并同意用户使用条款！";
const char kBadPhoneTip[] = "您的输入有误，请重新输入!";
const char kRequestFailedTip[] = "获取验证码失败，请稍后再试！";

}  // namespace

// Typing in either edit or toggling the terms box counts as the user's change, which takes down a
// failure tip that is waiting.
BEGIN_MESSAGE_MAP(KNRegDialog, LoginPage)
    ON_WM_TIMER()
    ON_EN_CHANGE(KNRegDialog::IDC_PHONE, &KNRegDialog::OnUserChange)
    ON_EN_CHANGE(KNRegDialog::IDC_PASSWORD, &KNRegDialog::OnUserChange)
    ON_BN_CLICKED(KNRegDialog::IDC_TERMS, &KNRegDialog::OnUserChange)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

KNRegDialog::KNRegDialog(CWnd* parent) : LoginPage(IDD, parent) {}

KNRegDialog::~KNRegDialog() = default;

BOOL KNRegDialog::OnInitDialog() {
    // Calls CDialog directly, so the base LoginPage's own initialisation is not run here.
    CDialog::OnInitDialog();
    SetWindowSize(500, 300);

    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    CreateTitleButtons(m_buttons[SlotMinimise], m_buttons[SlotClose], skin);
    m_buttons[SlotRequest].Create(RequestButton, "", CRect(0, 0, 98, 27), skin->WndBtnGetPassDefaultImage,
                                  skin->WndBtnGetPassOverImage, skin->WndBtnGetPassDownImage);
    // The same image for all three states, so the greyed button never reacts to hover or press; it
    // shares the request button's place, and only one of the two is shown at a time.
    m_buttons[SlotGreyed].Create(GreyedButton, "", CRect(0, 0, 98, 27), skin->WndBtnGetPassNouse,
                                 skin->WndBtnGetPassNouse, skin->WndBtnGetPassNouse);
    m_buttons[SlotFinish].Create(FinishButton, "完成", CRect(0, 0, 102, 32), skin->WndBtnMiddleDefaultImage,
                                 skin->WndBtnMiddleOverImage, skin->WndBtnMiddleDownImage);
    m_buttons[SlotBack].Create(BackButton, "", CRect(0, 0, 37, 37), skin->WndBtnPageNextDefaultImage,
                               skin->WndBtnPageNextOverImage, skin->WndBtnPageNextDownImage);
    for (auto& button : m_buttons) {
        m_buttonCollection.Add(&button);
    }

    m_panels[CountdownLine].m_rect = CRect(0, 0, 400, 20);
    m_panels[CountdownLine].m_textColor = RGB(200, 0, 0);
    m_panels[SecondHintLine].m_rect = CRect(0, 0, 150, 20);
    m_panels[SecondHintLine].m_textColor = RGB(147, 147, 147);
    m_panels[SecondHintLine].m_text = m_secondHint;
    m_panels[FirstHintLine].m_rect = CRect(0, 0, 150, 20);
    m_panels[FirstHintLine].m_textColor = RGB(147, 147, 147);
    m_panels[FirstHintLine].m_text = m_firstHint;
    m_panels[TipLine].m_rect = CRect(0, 0, 400, 20);
    m_panels[TipLine].m_textColor = RGB(200, 0, 0);
    // The tip line starts hidden and appears only through m_tip, in the same spot as the countdown
    // line.
    m_panels[TipLine].m_state = Dravo::UI::DRControl::Hidden;
    for (auto& panel : m_panels) {
        m_panelCollection.Add(&panel);
    }
    m_termsLink.Create(0, "<Vonari应用服务协议>", 0, 0, 200, 50, skin->LinkTextColorDefaultColor);
    m_linkCollection.Add(&m_termsLink);

    m_editFont.CreateFont(20, 0, 0, 0, 400, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_DONTCARE, "宋体");
    for (int id : {IDC_PHONE, IDC_PASSWORD}) {
        if (CWnd* edit = GetDlgItem(id)) {
            edit->SetFont(&m_editFont);
        }
    }

    m_background.Load(skin->RegWndBackgroundImage);
    m_buttonCollection.ApplySkin(skin);
    m_panelCollection.ApplySkin(skin);
    m_linkCollection.ApplySkin(skin);

    LayoutControls();
    // Terms start ticked, and the countdown starts at 60, the value SyncCodeState reads as idle.
    CheckDlgButton(IDC_TERMS, BST_CHECKED);
    m_countdown = 60;
    return TRUE;
}

// Everything is placed from the client centre; for a 500 by 300 client, cx is 250 and cy is 150,
// so the phone edit lands at (135, 92).
void KNRegDialog::LayoutControls() {
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    const int cx = W / 2;
    const int cy = H / 2;
    PlaceTitleButtons(m_buttons[SlotMinimise], m_buttons[SlotClose], W);
    m_buttons[SlotRequest].SetRect(CRect(CPoint(cx - 15, cy - 28), CSize(98, 27)));
    m_buttons[SlotGreyed].SetRect(CRect(CPoint(cx - 15, cy - 28), CSize(98, 27)));
    m_buttons[SlotGreyed].Hide();
    m_buttons[SlotFinish].SetRect(CRect(CPoint(cx - 45, cy + 80), CSize(102, 32)));
    // Both lines share one position, so at any moment either the countdown line or the tip is
    // shown, never both.
    m_buttons[SlotBack].SetRect(CRect(CPoint(0, 0), CSize(37, 37)));
    if (CWnd* phone = GetDlgItem(IDC_PHONE)) {
        phone->MoveWindow(cx - 115, cy - 58, 195, 20);
    }
    if (CWnd* password = GetDlgItem(IDC_PASSWORD)) {
        password->MoveWindow(cx - 115, cy - 23, 90, 20);
    }
    if (CWnd* terms = GetDlgItem(IDC_TERMS)) {
        terms->MoveWindow(cx - 135, cy + 35, 15, 15);
    }
    m_termsLink.Layout(CRect(CPoint(cx - 15, cy + 35), CSize(200, 50)));
    m_panels[CountdownLine].MoveTo(cx - 115, cy + 10);
    m_panels[TipLine].MoveTo(cx - 115, cy + 10);
    m_panels[FirstHintLine].MoveTo(cx + 90, cy - 30);
    m_panels[SecondHintLine].MoveTo(cx + 90, cy - 15);
}

// The host is reached through the login dialog's pointer to a pointer; null when either link is
// missing, and every caller checks for that.
ILoginHost* KNRegDialog::Host() const {
    return m_pLoginDlg != nullptr && m_pLoginDlg->m_ppHost != nullptr ? *m_pLoginDlg->m_ppHost : nullptr;
}

// Values other than 0 and 1 are stored but keep the current background. The repaint waits until a
// window exists, since this may run before creation.
void KNRegDialog::SetMode(int mode) {
    m_mode = mode;
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    if (mode == 0) {
        m_background.Load(skin->RegWndBackgroundImage);
    } else if (mode == 1) {
        m_background.Load(skin->GetPassWndBackgroundImage);
    }
    if (GetSafeHwnd() != nullptr) {
        Invalidate(FALSE);
    }
}

void KNRegDialog::ShowTip(CString text, int seconds) {
    if (GetSafeHwnd() == nullptr) {
        return;
    }
    // The tip and panels are shared with the timer and paint code on the window's thread; a call
    // from any other thread is refused.
    if (!ASSERT_WND_THREAD(this)) {
        return;
    }
    // The tip stands where the countdown line does, which gives way to it.
    m_panels[CountdownLine].m_state = Dravo::UI::DRControl::Hidden;
    // A timed tip is not a failure, so EndFailure will leave it alone and it goes only when its
    // time runs out.
    m_failureShown = false;
    m_tip.Show(text, seconds);
}

void KNRegDialog::ShowFailure(CString text) {
    if (GetSafeHwnd() == nullptr) {
        return;
    }
    if (!ASSERT_WND_THREAD(this)) {
        return;
    }
    // A tip that goes by itself is missed by whoever looked away meanwhile.
    m_panels[CountdownLine].m_state = Dravo::UI::DRControl::Hidden;
    m_tip.ShowUntilHidden(text);
    m_failureShown = true;
}

// Does nothing unless a failure is on show, so every click and keystroke can call it freely.
void KNRegDialog::EndFailure() {
    if (!m_failureShown) {
        return;
    }
    m_failureShown = false;
    m_tip.Hide();
    m_panels[CountdownLine].Show();
    Invalidate();
}

void KNRegDialog::OnUserChange() { EndFailure(); }

bool KNRegDialog::TermsTicked() const { return IsDlgButtonChecked(IDC_TERMS) == BST_CHECKED; }

void KNRegDialog::SetHints(const char* first, const char* second) {
    m_firstHint = first;
    m_secondHint = second;
    m_panels[FirstHintLine].m_text = m_firstHint;
    m_panels[SecondHintLine].m_text = m_secondHint;
}

void KNRegDialog::RollRequestDay() {
    SYSTEMTIME now{};
    AfxGetLocalTime(&now);
    // Folds the local date into one integer per calendar day; month and day stay under 100, so two
    // different days never collide.
    const int today = now.wYear * 10000 + now.wMonth * 100 + now.wDay;
    if (today != m_requestDay) {
        m_requestDay = today;
        m_requestCount = 0;
    }
}

// The checks run in order: daily limit, empty number, bad number, unticked terms. Only a request
// the host accepted is counted against the limit.
void KNRegDialog::RequestCode() {
    RollRequestDay();
    // The count is reset when the day changes, so the limit applies per local calendar day.
    if (m_requestCount >= kDailyRequestLimit) {
        AfxMessageBox("获取验证码比较频繁，请明天再来!", MB_OK);
        return;
    }
    CString phone;
    GetDlgItemText(IDC_PHONE, phone);
    if (phone.IsEmpty()) {
        SetDlgItemText(IDC_PHONE, "");
        ShowTip("请输入手机号码或密码!", 5);
        Invalidate();
        return;
    }
    // Longer than any number the service serves; letters pasted past the
    // digits-only edit would go into the SIP address.
    if (phone.GetLength() > 14 || !IsDigitsOnly(phone)) {
        SetDlgItemText(IDC_PHONE, "");
        ShowTip(kBadPhoneTip, 5);
        Invalidate();
        return;
    }
    if (!TermsTicked()) {
        ShowTip(kTermsTip, 5);
        Invalidate();
        return;
    }
    // The password edit is enabled here, once the number and terms have passed their checks.
    if (CWnd* password = GetDlgItem(IDC_PASSWORD)) {
        password->EnableWindow(TRUE);
    }
    ILoginHost* host = Host();
    if (host == nullptr || !host->ConnectForRegistration(phone, ServiceSettings::Get().servicePassword)) {
        ShowFailure(kRequestFailedTip);
        Invalidate();
        return;
    }
    // Counted as soon as it went out; the countdown and "sent" wait for the
    // service's answer, the greyed button keeps a second request back.
    ++m_requestCount;
    m_awaitingCode = true;
    m_buttons[SlotRequest].Hide();
    m_buttons[SlotGreyed].Show();
    Invalidate();
}

void KNRegDialog::OnCodeRequestAnswered(CodeAnswer answer) {
    // An answer that comes with nothing awaited, or after the window is gone, is ignored; this
    // also drops a second answer to the same request.
    if (!m_awaitingCode || GetSafeHwnd() == nullptr) {
        return;
    }
    m_awaitingCode = false;
    if (answer != CodeAnswer::Accepted) {
        // The line would otherwise come back after a tip with an old text.
        m_panels[CountdownLine].m_text.Empty();
        m_panels[CountdownLine].m_state = Dravo::UI::DRControl::Hidden;
        // The countdown is still 60 here, so SyncCodeState brings back the request button for
        // another try.
        SyncCodeState();
        // Only a missing answer shows the failure; other refusals quietly restore the button.
        if (answer == CodeAnswer::NoAnswer) {
            ShowFailure(kRequestFailedTip);
        }
        Invalidate();
        return;
    }
    // Each tick lowers the countdown by one: the first shows 59 seconds, and at 0 the timer stops
    // and the button returns.
    SetTimer(kCountdownTimer, 1000, nullptr);
    m_buttons[SlotRequest].Hide();
    m_buttons[SlotGreyed].Show();
    SetHints("请输入密码后点击完成", "按钮，以便使用Vonari");
    m_panels[CountdownLine].m_text = "验证码已发送，请注意查收......";
    m_panels[CountdownLine].Show();
    Invalidate();
}

void KNRegDialog::FinishRegistration() {
    CString phone;
    CString password;
    GetDlgItemText(IDC_PHONE, phone);
    GetDlgItemText(IDC_PASSWORD, password);
    // Terms are checked first, then emptiness, then digits. No length check is made here, unlike
    // in RequestCode.
    if (!TermsTicked()) {
        ShowTip(kTermsTip, 5);
        return;
    }
    if (phone.IsEmpty() || password.IsEmpty()) {
        ShowTip("请输入手机号码或密码完成注册！", 5);
        return;
    }
    if (!IsDigitsOnly(phone)) {
        ShowTip(kBadPhoneTip, 5);
        return;
    }
    SyncCodeState();
    // The new account's data must go into its own database file, which is
    // named after g_user.
    g_user = phone;
    g_password = password;
    if (ILoginHost* host = Host()) {
        host->Login(phone, password);
    }
}

// The login page is shown before the slide, so it is already underneath while this page slides out
// leftwards over 400 ms.
void KNRegDialog::BackToLogin() {
    if (m_pLoginDlg != nullptr) {
        m_pLoginDlg->ShowWindow(SW_SHOW);
    }
    ::AnimateWindow(GetSafeHwnd(), 400, AW_HIDE | AW_SLIDE | AW_HOR_NEGATIVE);
    ShowWindow(SW_HIDE);
    SyncCodeState();
}

void KNRegDialog::SyncCodeState() {
    // Idle means no countdown running and no answer awaited; any other state keeps the greyed
    // button and the finishing hints.
    if (m_countdown == 60 && !m_awaitingCode) {
        m_buttons[SlotRequest].Show();
        m_buttons[SlotGreyed].Hide();
        SetHints("密码将通过短信发送到", "你的手机，请注意保存");
    } else {
        m_buttons[SlotRequest].Hide();
        m_buttons[SlotGreyed].Show();
        SetHints("请输入密码后点击完成", "按钮，以便使用Vonari");
    }
    Invalidate();
}

void KNRegDialog::OpenTermsPage() {
    CString host = ServiceSettings::Get().termsHost;
    if (host.IsEmpty()) {
        return;
    }
    // A host without a closing slash gets one, so the path becomes its own segment rather than
    // merging into the host name.
    if (host.Right(1) != "/") {
        host += "/";
    }
    AfxShellExecute(nullptr, "open", host + kTermsPath, nullptr, nullptr, SW_SHOWNORMAL);
}

void KNRegDialog::OnTimer(UINT_PTR id) {
    if (id == kCountdownTimer) {
        --m_countdown;
        m_countdownText.Format("请在%d秒后点击重新获取验证码。", m_countdown);
        m_panels[CountdownLine].m_text = m_countdownText;
        InvalidateRect(&m_panels[CountdownLine].m_rect, FALSE);
        // Reset to 60 at the end, which returns the page to the idle state that SyncCodeState and
        // RequestCode expect.
        if (m_countdown <= 0) {
            KillTimer(kCountdownTimer);
            m_countdown = 60;
            m_buttons[SlotRequest].Show();
            m_buttons[SlotGreyed].Hide();
            m_panels[CountdownLine].m_state = Dravo::UI::DRControl::Hidden;
            Invalidate();
        }
    } else if (id == kTipTimer && m_failureShown) {
        // A tick of an earlier tip's timer: the failure waits for the user.
    } else if (m_tip.OnTimer(id)) {
        m_panels[CountdownLine].Show();
        Invalidate();
    }
    Default();
}

void KNRegDialog::OnButtonClick(int index) {
    // Any click first clears a waiting failure, including clicks on the title buttons, which are
    // handled before the page's own.
    EndFailure();
    if (OnTitleButtonClick(index)) {
        return;
    }
    switch (index) {
    case RequestButton:
        RequestCode();
        break;
    case FinishButton:
        FinishRegistration();
        break;
    case BackButton:
        BackToLogin();
        break;
    default:
        break;  // the greyed button, and anything else, does nothing
    }
}

void KNRegDialog::OnTextLinkClick(int index) {
    EndFailure();
    if (index == 0) {
        OpenTermsPage();
    }
}

void KNRegDialog::PublishProbeState(CProbeWriter& writer) {
    LoginPage::PublishProbeState(writer);
    writer.Add("mode", m_mode);
    writer.Add("countdown", m_countdown);
    writer.Add("requestCount", m_requestCount);
    writer.Add("awaitingCode", m_awaitingCode);
    writer.Add("failureShown", m_failureShown);
}

void KNRegDialog::DrawPage(CDC* dc) {
    m_buttonCollection.DrawAll(dc);
    m_panelCollection.DrawAll(dc);
    m_linkCollection.DrawAll(dc);
}

void KNRegDialog::OnMouseMove(UINT flags, CPoint point) {
    // While dragging, the movement goes to the parent window and hover tracking is skipped; a
    // button that takes the move keeps it from the links.
    if (m_dragging) {
        MoveParentWhileDragging(*this, flags, point);
        return;
    }
    if (m_buttonCollection.OnMouseMove(point)) return;
    m_linkCollection.OnMouseMove(point);
}

void KNRegDialog::OnLButtonDown(UINT flags, CPoint point) {
    m_buttonCollection.OnLButtonDown(point);
    m_linkCollection.OnLButtonDown(point);
    KNDialog::OnLButtonDown(flags, point);
}

void KNRegDialog::OnLButtonUp(UINT flags, CPoint point) {
    m_buttonCollection.OnLButtonUp(point);
    KNDialog::OnLButtonUp(flags, point);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
