#include "Kestrin.UI.Dialogs/AccountPanels/KNRechargeDialog.h"

#include "Dravo.Drawing/ClientPaintBuffer.h"
#include "Dravo.Drawing/DrawImageAt.h"
#include "Kestrin.UI.Dialogs/AccountPanels/IAccountRole.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNTipShadowDialog.h"
#include "core/AppGlobals.h"
#include "core/KNAccountRequests.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CDataExchange.h>
#include <afx/CWndLife.h>
#include <afx/IConnectivity.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

const char KNRechargeDialog::kNoNetworkText[] = "网络不可用";
const char KNRechargeDialog::kBadInputText[] = "您的输入有误,请重新输入!";
const char KNRechargeDialog::kFailedText[] = "充值失败，请稍候再试！";

BEGIN_MESSAGE_MAP(KNRechargeDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_PRINT, &KNRechargeDialog::OnPrint)
    ON_MESSAGE(WM_PRINTCLIENT, &KNRechargeDialog::OnPrintClient)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK_AS_PRESS()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

KNRechargeDialog::KNRechargeDialog(IAccountRole& account, CWnd* parent)
    : CDialog(IDD, parent), m_accountRole(account) {}

KNRechargeDialog::~KNRechargeDialog() = default;

void KNRechargeDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PHONE, m_phoneEdit);
    DDX_Control(dx, IDC_CARD, m_cardEdit);
    DDX_Control(dx, IDC_PASSWORD, m_passwordEdit);
}

BOOL KNRechargeDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    MoveWindow(0, 0, 282, 127);

    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    m_button.Create(0, "充值", CRect(0, 0, 102, 32), skin->WndBtnMiddleDefaultImage, skin->WndBtnMiddleOverImage,
                    skin->WndBtnMiddleDownImage);
    m_buttonCollection.Add(&m_button);
    m_buttonCollection.m_pHostWnd = this;
    m_buttonCollection.m_pEvent = this;
    m_buttonCollection.m_oneClickPerDoubleClick = true;

    LoadGdiplusImage(skin->GetSkinDirectory() + "ChargeWndForm.png", m_background);
    m_buttonCollection.ApplySkin(skin);

    CRect client;
    GetClientRect(&client);
    m_button.SetRect(CRect(CPoint(client.Width() / 2 - 50, client.top + 95), CSize(102, 32)));
    m_phoneEdit.MoveWindow(client.left + 93, client.top + 9, 145, 20);
    m_cardEdit.MoveWindow(client.left + 93, client.top + 38, 145, 20);
    m_passwordEdit.MoveWindow(client.left + 93, client.top + 66, 145, 20);

    m_editFont.CreateFont(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_DONTCARE, "宋体");
    for (CEdit* edit : {&m_phoneEdit, &m_cardEdit, &m_passwordEdit}) {
        edit->SetFont(&m_editFont);
    }
    return TRUE;
}

void KNRechargeDialog::OnButtonClick(int index) {
    if (index == 0) DoRecharge();
}

bool KNRechargeDialog::DoRecharge() {
    // A second press while a recharge is under way does nothing.
    if (m_rechargeWorker.Busy()) return false;
    DWORD flags = 0;
    if (!AfxInternetGetConnectedState(&flags)) {
        m_accountRole.ShowHostNotice(kNoNetworkText);
        return false;
    }
    CString number;
    CString cardNumber;
    CString cardPassword;
    m_phoneEdit.GetWindowText(number);
    m_cardEdit.GetWindowText(cardNumber);
    m_passwordEdit.GetWindowText(cardPassword);
    cardPassword.Trim();
    // The edits take digits only when typed; a paste can bring anything.
    if (!IsDigitsOnly(number) || !IsDigitsOnly(cardNumber) || !IsDigitsOnly(cardPassword)) {
        m_messageText = kBadInputText;
        ShowMessageStrip();
        return false;
    }
    // The strip comes with the answer.
    SendRecharge(number, cardNumber, cardPassword);
    return true;
}

void KNRechargeDialog::SendRecharge(CString number, CString cardNumber, CString cardPassword) {
    const KNAccountClient client = m_accountRole.AccountClient();
    const CString account = m_accountRole.Account();
    ShowBusy(true);
    m_rechargeWorker.Post([this, client, account, number, cardNumber, cardPassword](HANDLE abortEvent)
                              -> UiWorker::Effect {
        KNAccountRequests requests(client, account);
        requests.SetAbortEvent(abortEvent);
        const RechargeAnswer answer = requests.Recharge(number, cardNumber, cardPassword);
        const CString text = answer.text;
        const bool recharged = answer.recharged;
        return [this, account, number, text, recharged] { OnRechargeAnswered(account, number, text, recharged); };
    });
}

void KNRechargeDialog::OnRechargeAnswered(const CString& account, const CString& number, const CString& text,
                                          bool recharged) {
    ShowBusy(false);
    // An answer for an account that has logged out meanwhile is nobody's.
    if (m_accountRole.Account() != account) return;
    // The header would go on showing the old balance beside an answer that
    // tells the new one: it asks the server at once, while the strip shows.
    if (recharged && number == account) m_accountRole.QueryBalance();
    // A used card is gone; a refused one stays to be put right.
    if (recharged) {
        for (CEdit* edit : {&m_cardEdit, &m_passwordEdit}) {
            if (edit->GetSafeHwnd() != nullptr) edit->SetWindowText("");
        }
    }
    // Never the last recharge's answer: that would tell of another card.
    m_messageText = text.IsEmpty() ? CString(kFailedText) : text;
    m_answerWaiting = true;
    ShowWaitingAnswer();
}

void KNRechargeDialog::ShowWaitingAnswer() {
    if (!m_answerWaiting || m_stripShown || GetSafeHwnd() == nullptr) return;
    if (auto* page = dynamic_cast<KNChargeDialog*>(GetParent())) {
        // Off screen, the strip would wait unseen for a press: the answer
        // waits for the page instead, and brings its panel back with it.
        if (!page->IsWindowVisible()) return;
        if (!IsWindowVisible()) page->ShowRechargePanelAtOnce();
    }
    m_answerWaiting = false;
    ShowMessageStrip();
}

void KNRechargeDialog::ShowWaitingAnswerSoon() {
    if (!m_answerWaiting) return;
    // After the input that asked for it has been handled whole.
    AfxRunOnUiThreadFor(this, [this] { ShowWaitingAnswer(); });
}

void KNRechargeDialog::AbandonRecharge() {
    // Whatever the panel still has to say was the account's that goes.
    m_answerWaiting = false;
    if (m_strip != nullptr) m_strip->Dismiss();
    if (!m_rechargeWorker.Busy()) return;
    m_rechargeWorker.Stop();
    ShowBusy(false);
}

void KNRechargeDialog::ShowBusy(bool busy) {
    // The button stays down while the request runs.
    m_button.m_state = busy ? Controls::KNButton::Pressed : Controls::KNButton::Normal;
    if (GetSafeHwnd() != nullptr) InvalidateRect(&m_button.m_rect, FALSE);
}

void KNRechargeDialog::ShowMessageStrip() {
    KNTipShadowDialog strip;
    m_stripShown = true;
    m_strip = &strip;
    // Below the panel on the credit page: over the rows, a long answer hid
    // the very numbers it was about.
    if (auto* page = dynamic_cast<KNChargeDialog*>(GetParent())) {
        const CRect band = page->RechargeAnswerBand();
        strip.ShowTip(m_messageText, page, band.left, band.top, band.Height());
    } else {
        strip.ShowTip(m_messageText, this, 0, 0);
    }
    m_strip = nullptr;
    m_stripShown = false;
}

void KNRechargeDialog::SetAccountField(const CString& account) {
    if (m_phoneEdit.GetSafeHwnd() != nullptr) m_phoneEdit.SetWindowText(account);
}

void KNRechargeDialog::ClearFields() {
    for (CEdit* edit : {&m_phoneEdit, &m_cardEdit, &m_passwordEdit}) {
        if (edit->GetSafeHwnd() != nullptr) edit->SetWindowText("");
    }
}

void KNRechargeDialog::Paint(CDC* target) {
    CRect client;
    GetClientRect(&client);
    Dravo::Drawing::ClientPaintBuffer memory(target, client, RGB(255, 255, 255));
    DrawImageAt(&memory, m_background.get(), 0, 0, client.Width(), client.Height());
    m_buttonCollection.DrawAll(&memory);
}

void KNRechargeDialog::OnPaint() {
    CPaintDC paint(this);
    Paint(&paint);
    // On screen again: an answer that came meanwhile shows now.
    ShowWaitingAnswerSoon();
}

BOOL KNRechargeDialog::OnEraseBkgnd(CDC* dc) { return TRUE; }

LRESULT KNRechargeDialog::OnPrintClient(WPARAM wParam, LPARAM lParam) {
    if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) {
        Paint(dc);
    }
    return 0;
}

LRESULT KNRechargeDialog::OnPrint(WPARAM wParam, LPARAM lParam) {
    OnPrintClient(wParam, lParam);
    // The edits paint themselves into the slide's picture too.
    if ((lParam & PRF_CHILDREN) != 0) {
        ::DefWindowProcA(GetSafeHwnd(), WM_PRINT, wParam, PRF_CHILDREN | (lParam & PRF_OWNED));
    }
    return 0;
}

void KNRechargeDialog::OnMouseMove(UINT flags, CPoint point) {
    if (!m_rechargeWorker.Busy()) m_buttonCollection.OnMouseMove(point);
    Default();
}

void KNRechargeDialog::OnLButtonDown(UINT flags, CPoint point) {
    if (!m_rechargeWorker.Busy()) m_buttonCollection.OnLButtonDown(point);
    Default();
}

void KNRechargeDialog::OnLButtonUp(UINT flags, CPoint point) {
    if (!m_rechargeWorker.Busy()) m_buttonCollection.OnLButtonUp(point);
    Default();
    // Counted after the click has acted, for the probe: a release read means
    // what it asked for is under way.
    ++m_releasesHandled;
}

void KNRechargeDialog::PublishProbeState(CProbeWriter& writer) {
    CDialog::PublishProbeState(writer);
    writer.Add("messageText", m_messageText);
    writer.Add("stripShown", m_stripShown);
    writer.Add("busy", m_rechargeWorker.Busy());
    writer.Add("answerWaiting", m_answerWaiting);
    writer.Add("releasesHandled", m_releasesHandled);
    PublishProbeControls(writer);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
