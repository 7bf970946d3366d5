/*
 * Shows the credit page: a skinned background, four buttons drawn by one button collection, and
 * two child panels, sign-in and recharge, of which one normally shows. OnInitDialog must run
 * first, because it creates the panels and buttons; ShowSignPanel and ShowRechargePanel use the
 * panels without checking. Mouse messages go to the collection, which calls OnButtonClick with a
 * button's id. The two bars switch panels, sliding the recharge panel, and the other two buttons
 * open web pages built on the main window's base address. Sign-in results and counts are passed
 * straight to the sign panel.
 */
#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"

#include "Dravo.Drawing/CKMemDC.h"
#include "Dravo.Drawing/DrawImageStretched.h"
#include "Kestrin.UI.Dialogs/AccountPanels/IAccountRole.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRechargeDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNSignDialog.h"
#include "skin/SkinManager.h"

#include <afx/CProbeWriter.h>
#include <afx/IShellLauncher.h>

#include <algorithm>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

// Duration in milliseconds of each AnimateWindow slide; that call returns only when the slide has
// ended.
constexpr int kSlideMs = 400;
// The lower picture's top, and the top of the first of its rows (each row
// holds one of the page's buttons), under the picture's own title.
constexpr int kPictureTop = 150;
constexpr int kFirstRowTop = kPictureTop + 40;

bool IsWebAddress(const CString& address) {
    CString lower = address;
    lower.MakeLower();
    return lower.Find("http://") == 0 || lower.Find("https://") == 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(KNChargeDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK_AS_PRESS()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

KNChargeDialog::KNChargeDialog(IAccountRole& account, CWnd* parent) : CDialog(IDD, parent), m_accountRole(account) {}

KNChargeDialog::~KNChargeDialog() {
    // The panels are children: they go before the page's own window.
    if (m_pSignDialog != nullptr && m_pSignDialog->GetSafeHwnd() != nullptr) m_pSignDialog->DestroyWindow();
    // GetSafeHwnd is null when the panel's window was never made or is already gone, so
    // DestroyWindow is called only on a live window.
    if (m_pRechargeDialog != nullptr && m_pRechargeDialog->GetSafeHwnd() != nullptr) {
        m_pRechargeDialog->DestroyWindow();
    }
}

BOOL KNChargeDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // kWidth and kHeight fix the page's size whatever the dialog template says.
    MoveWindow(0, 0, kWidth, kHeight);

    m_pSignDialog = std::make_unique<KNSignDialog>(m_accountRole);
    m_pSignDialog->Create(KNSignDialog::IDD, this);
    m_pRechargeDialog = std::make_unique<KNRechargeDialog>(m_accountRole);
    m_pRechargeDialog->Create(KNRechargeDialog::IDD, this);

    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    // The header bars show the pressed picture under the pointer too.
    m_buttons[SignInBar].Create(SignInBar, "", CRect(0, 0, 282, 21), skin->ChargeWndPushBtnDefaultImage,
                                skin->ChargeWndPushBtnDownImage, skin->ChargeWndPushBtnDownImage);
    m_buttons[RechargeBar].Create(RechargeBar, "", CRect(0, 0, 282, 21), skin->ChargeWndPushBtnDefaultImage,
                                  skin->ChargeWndPushBtnDownImage, skin->ChargeWndPushBtnDownImage);
    m_buttons[NewsButton].Create(NewsButton, "", CRect(0, 0, 62, 26), skin->ChargeWndChargeBtnDefaultImage,
                                 skin->ChargeWndChargeBtnOverImage, skin->ChargeWndChargeBtnOverImage);
    m_buttons[EarnButton].Create(EarnButton, "", CRect(0, 0, 62, 26), skin->ChargeWndJoinBtnDefaultImage,
                                 skin->ChargeWndJoinBtnOverImage, skin->ChargeWndJoinBtnDownImage);
    // Each button is created with its index as its id, and the collection holds pointers into
    // m_buttons, which lives as long as the page.
    for (Controls::KNButton& button : m_buttons) {
        m_buttonCollection.Add(&button);
    }
    m_buttonCollection.m_pHostWnd = this;
    m_buttonCollection.m_pEvent = this;
    m_buttonCollection.m_oneClickPerDoubleClick = true;

    LoadSkinPicture(skin->ChildWndBackground, m_background);
    LoadSkinPicture(skin->ChargeWndBackground, m_lowerImage);
    m_buttonCollection.ApplySkin(skin);

    CRect client;
    GetClientRect(&client);
    // Layout: the sign panel spans y 15 to 135, just above the RechargeBar at 137. The recharge
    // panel spans y 20 to 147, over the RechargeBar's place, which is why that bar hides whenever
    // the recharge panel shows.
    m_buttons[SignInBar].SetRect(CRect(CPoint(0, 0), CSize(282, 21)));
    m_buttons[RechargeBar].SetRect(CRect(CPoint(0, 137), CSize(282, 21)));
    m_buttons[NewsButton].SetRect(CRect(CPoint(200, 205), CSize(62, 26)));
    m_buttons[EarnButton].SetRect(CRect(CPoint(200, 295), CSize(62, 26)));
    // The page opens on the sign panel, so the SignInBar, which leads back to that panel, is
    // hidden.
    m_buttons[SignInBar].Hide();
    m_pSignDialog->MoveWindow(0, client.top + 15, 282, 120);
    m_pSignDialog->ShowWindow(SW_SHOW);
    m_pRechargeDialog->MoveWindow(0, client.top + 20, 282, 127);
    m_pRechargeDialog->ShowWindow(SW_HIDE);
    return TRUE;
}

// Called by the collection through m_pEvent; unknown ids do nothing. The earn page gets the
// logged-in account appended to its query, and both pages open only if OpenWebPage accepts the
// built address.
void KNChargeDialog::OnButtonClick(int index) {
    switch (index) {
    case SignInBar:
        ShowSignPanel();
        break;
    case RechargeBar:
        ShowRechargePanel();
        break;
    case NewsButton: {
        CString page;
        page.Format("%sindex.php?m=content&c=index&a=lists&catid=33", m_accountRole.WebBase().GetString());
        OpenWebPage(page);
        break;
    }
    case EarnButton: {
        CString page;
        page.Format("%spcclient/redirection.php?type=test&userid=", m_accountRole.WebBase().GetString());
        OpenWebPage(page + m_accountRole.Account());
        break;
    }
    default:
        break;
    }
}

void KNChargeDialog::ShowSignPanel() {
    m_buttons[SignInBar].Hide();
    m_pSignDialog->ShowIdleLine();
    m_pSignDialog->ShowWindow(SW_SHOW);
    ::AnimateWindow(m_pRechargeDialog->GetSafeHwnd(), kSlideMs, AW_HIDE | AW_SLIDE | AW_VER_POSITIVE);
    // Whatever the animation did, the panel ends up hidden.
    m_pRechargeDialog->ShowWindow(SW_HIDE);
    m_buttons[RechargeBar].Show();
    Invalidate();
}

// AW_VER_NEGATIVE slides the recharge panel upward into view; the sign panel is hidden only once
// the slide has ended.
void KNChargeDialog::ShowRechargePanel() {
    m_buttons[RechargeBar].Hide();
    ::AnimateWindow(m_pRechargeDialog->GetSafeHwnd(), kSlideMs, AW_SLIDE | AW_VER_NEGATIVE);
    m_pRechargeDialog->ShowWindow(SW_SHOW);
    m_pSignDialog->ShowWindow(SW_HIDE);
    m_buttons[SignInBar].Show();
    Invalidate();
}

void KNChargeDialog::ShowFirstState() {
    // Counted before the checks, so calls made before the window exists still show in the probe's
    // firstStates.
    ++m_firstStates;
    if (GetSafeHwnd() == nullptr || m_pSignDialog == nullptr) return;
    // A recharge's answer must be seen: its panel stays while one runs, and
    // comes back for an answer that came while the page was out of sight.
    if (m_pRechargeDialog->OwesAnAnswer()) {
        ShowRechargePanelAtOnce();
        m_pRechargeDialog->ShowWaitingAnswerSoon();
        return;
    }
    m_buttons[SignInBar].Hide();
    // Another account may have logged in since the panel last showed.
    m_pSignDialog->ShowIdleLine();
    m_pSignDialog->ShowWindow(SW_SHOW);
    m_pRechargeDialog->ShowWindow(SW_HIDE);
    m_buttons[RechargeBar].Show();
    // FALSE invalidates without erasing; OnEraseBkgnd skips erasing in any case.
    Invalidate(FALSE);
}

void KNChargeDialog::ShowRechargePanelAtOnce() {
    if (GetSafeHwnd() == nullptr || m_pRechargeDialog == nullptr) return;
    // Returns when the recharge panel already shows and the sign panel does not; if both are
    // visible, it goes on to hide the sign panel.
    if ((m_pRechargeDialog->GetStyle() & WS_VISIBLE) != 0 && !IsSignPanelShown()) return;
    m_buttons[RechargeBar].Hide();
    m_pRechargeDialog->ShowWindow(SW_SHOW);
    m_pSignDialog->ShowWindow(SW_HIDE);
    m_buttons[SignInBar].Show();
    Invalidate(FALSE);
}

bool KNChargeDialog::IsSignPanelShown() const {
    return m_pSignDialog != nullptr && m_pSignDialog->GetSafeHwnd() != nullptr &&
           (m_pSignDialog->GetStyle() & WS_VISIBLE) != 0;
}

// Example: a recharge panel bottom at 147 gives a band from 147 to kFirstRowTop, which is 190; the
// visible buttons at 205 and 295 lie below and leave it unchanged. A visible button whose top
// falls inside the band cuts it there, and a panel bottom past 190 gives an empty band, since
// std::max keeps the bottom at the top.
CRect KNChargeDialog::RechargeAnswerBand() const {
    CRect client;
    GetClientRect(&client);
    CRect panel(0, 0, 0, 0);
    if (m_pRechargeDialog != nullptr && m_pRechargeDialog->GetSafeHwnd() != nullptr) {
        m_pRechargeDialog->GetWindowRect(&panel);
        // Screen coordinates are made relative to the page. Without a panel window the rect stays
        // all zeros, so the band starts at the page's top.
        ScreenToClient(&panel);
    }
    CRect band(client.left, panel.bottom, client.right, (std::max)(static_cast<int>(panel.bottom), kFirstRowTop));
    for (const Controls::KNButton& button : m_buttons) {
        if (button.m_state != Dravo::UI::DRControl::Hidden && button.m_rect.top >= band.top) {
            band.bottom = (std::min)(band.bottom, button.m_rect.top);
        }
    }
    return band;
}

void KNChargeDialog::ShowSignResult(const CString& text, int seconds) {
    // These forwards do nothing until OnInitDialog has created the sign panel.
    if (m_pSignDialog != nullptr) m_pSignDialog->ShowSignResult(text, seconds);
}

void KNChargeDialog::NoteSignIn(bool granted, int left) {
    if (m_pSignDialog != nullptr) m_pSignDialog->NoteSignIn(granted, left);
}

void KNChargeDialog::NoteSignInSent() {
    if (m_pSignDialog != nullptr) m_pSignDialog->NoteSignInSent();
}

void KNChargeDialog::ForgetSignInsLeft() {
    if (m_pSignDialog != nullptr) m_pSignDialog->ForgetSignInsLeft();
}

CString KNChargeDialog::GetSignResult() const {
    return m_pSignDialog != nullptr ? m_pSignDialog->GetShownResult() : CString();
}

void KNChargeDialog::OpenWebPage(const CString& address) {
    // Only a web page: the base address comes from a settings file.
    if (!IsWebAddress(address)) return;
    AfxShellExecute(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

// Nothing is erased, because OnPaint covers the whole client area through a memory DC.
BOOL KNChargeDialog::OnEraseBkgnd(CDC* dc) { return TRUE; }

void KNChargeDialog::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CKMemDC memory(&paint, &client);
    DrawImageStretched(&memory, m_background.get(), client);
    // The lower picture is stretched across the full width, from y 150 to 336, and the buttons are
    // then drawn over both pictures.
    DrawImageStretched(&memory, m_lowerImage.get(), CRect(0, kPictureTop, client.Width(), kPictureTop + 186));
    m_buttonCollection.DrawAll(&memory);
}

void KNChargeDialog::OnMouseMove(UINT flags, CPoint point) {
    // The page's top strip lies under the tab bar: leaving a tab downwards
    // ends its hover look.
    if (CRect(0, 0, 280, 10).PtInRect(point)) {
        m_accountRole.TabBarMouseMove(point);
    }
    m_buttonCollection.OnMouseMove(point);
    // Default passes the message on to the dialog's own handling after the collection has seen it.
    Default();
}

void KNChargeDialog::OnLButtonDown(UINT flags, CPoint point) {
    m_buttonCollection.OnLButtonDown(point);
    Default();
}

void KNChargeDialog::OnLButtonUp(UINT flags, CPoint point) {
    m_buttonCollection.OnLButtonUp(point);
    Default();
}

// Adds the first-state count, whether the sign panel shows and the sign result shown, then the
// controls.
void KNChargeDialog::PublishProbeState(CProbeWriter& writer) {
    CDialog::PublishProbeState(writer);
    writer.Add("firstStates", m_firstStates);
    writer.Add("signPanelShown", IsSignPanelShown());
    writer.Add("signResult", GetSignResult());
    PublishProbeControls(writer);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
