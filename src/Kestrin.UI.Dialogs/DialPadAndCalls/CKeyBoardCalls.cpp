// Placing a call from the dial pad, the invitation on its own thread, the
// refusals, and hanging up.
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"

#include "Kestrin.UI.Dialogs/DialPadAndCalls/CallRecordKeys.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/ICallControl.h"
#include "Kestrin.UI.Dialogs/MainWindow/IMainWindowHost.h"
#include "core/AppGlobals.h"

#include <afx/CTime.h>
#include <afx/CUiQueue.h>
#include <afx/IConnectivity.h>

#include <linphonecore.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

const char kWrongNumber[] = "您输入的号码有误！";

bool IsDigits(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

}  // namespace

void CKeyBoard::FreeCall() { CallThrough(0, "92"); }

void CKeyBoard::ChargedCall() { CallThrough(1, "93"); }

void CKeyBoard::CallThrough(BYTE route, const char* prefix) {
    chargedRoute = route;
    DWORD flags = 0;
    if (!AfxInternetGetConnectedState(&flags, 0)) {
        SetStatusText("网络不可用");
        return;
    }
    if (InCall()) {
        SetStatusText("正在通话中");
        return;
    }
    const CString number = GetNumberText();
    SetDurationText("00:00:00");
    Dial(prefix + number, number);
}

void CKeyBoard::Dial(const CString& routedNumber, const CString& number) {
    if (InCall()) return;
    // The route prefix is digits: this checks the number.
    if (!IsDigits(routedNumber)) {
        SetStatusText(kWrongNumber);
        return;
    }
    if (number.GetLength() > 14) {
        SetStatusText(kWrongNumber);
        ShowCallKeys(true);
        return;
    }
    if (number.IsEmpty()) {
        SetStatusText("请输入电话号码");
        return;
    }
    if (number == ownNumber) {
        SetStatusText("抱歉，您不能拨打本机号码！");
        return;
    }
    // Only an accepted number stops the countdown of the last call: a refused
    // one leaves the panel to return to idle.
    incomingAccepted = 0;
    KillHostTimer(IMainWindowHost::kPostCallTimer);

    CString name;
    CString area;
    if (!FindContact(number, &name, &area)) name = number;
    // The location line may still hold an older number's: look this one up.
    if (area.IsEmpty()) area = LookUpLocation(number);
    nameLine.m_text = name;
    SetStatusText("");
    ShowCallKeys(false);
    nameLine.m_pFont = &m_fontF4;
    locationLine.m_pFont = &m_fontF1;
    HideRating();
    ShowCallState("拨号中...");
    m_callRole.CallDialling();
    m_callNumber = number;
    m_chargedCallPlaced = chargedRoute == 1;
    ++m_callSerial;
    callTimeKey = StoreCallRecord(m_callRole.GetContactDatabase(), number, 1,
                                  name, area, CTime::GetCurrentTime());

    m_boxAtCallStart = number;
    m_restoreBox = true;

    // Each call invites on a thread of its own: a redial never waits for an
    // earlier invitation.
    auto withdrawn = std::make_shared<std::atomic<bool>>(false);
    m_withdrawInvitation = withdrawn;
    const unsigned serial = m_callSerial;
    const CWndLife life(this);
    m_inviteThreads.Start([life, this, routedNumber, serial, withdrawn](ThreadStopper&) {
        InviteThread(life, this, routedNumber, serial, withdrawn);
    });
}

void CKeyBoard::InviteThread(CWndLife life, CKeyBoard* pad, CString routedNumber, unsigned serial,
                             std::shared_ptr<std::atomic<bool>> withdrawn) {
    bool invited = false;
    LinphoneCore* core = g_core;
    LinphoneProxyConfig* proxy = nullptr;
    if (core != nullptr) linphone_core_get_default_proxy(core, &proxy);
    if (core != nullptr && proxy != nullptr) {
        char normalized[256] = {};
        linphone_proxy_config_normalize_number(proxy, routedNumber, normalized, sizeof normalized);
        if (LinphoneAddress* address = linphone_address_new(linphone_core_get_identity(core))) {
            linphone_address_set_username(address, normalized);
            linphone_address_set_display_name(address, "vonari");
            char* text = linphone_address_as_string(address);
            // A call hung up before its invitation left is not placed at all.
            invited = text != nullptr && !withdrawn->load() && linphone_core_invite(core, text) == 0;
            ms_free(text);
            linphone_address_destroy(address);
        }
    }
    // The thread touches no window: what became of the invitation is the
    // pad's to act on, for this call only.
    AfxRunOnUiThreadFor(life, [pad, serial, invited, withdrawn] {
        pad->OnInvitationDone(serial, invited, withdrawn->load());
    });
}

void CKeyBoard::OnInvitationDone(unsigned serial, bool invited, bool withdrawn) {
    // A call placed or answered since is not this invitation's.
    if (serial != m_callSerial) return;
    if (invited) {
        // Hung up while the invitation was on its way: the library may have
        // taken it after the hang-up's end, which then ended nothing.
        if (withdrawn && !InCall()) m_callRole.TerminateCall();
        return;
    }
    OnInvitationFailed();
}

void CKeyBoard::OnInvitationFailed() {
    // Only the dialling this pad started: a call hung up meanwhile is over.
    if (!InCall()) return;
    m_callRole.GetContactDatabase()->QueueCallRecordTime(callTimeKey, "00:00:00");
    SetDurationText("00:00:00");
    ShowCallState("拨号失败，请重试！");
    ResetCallerLine();
    ResetCallButtons();
    callTextsLocked = 1;
    m_callRole.CallOver();
    SetHostTimer(IMainWindowHost::kPostCallTimer, 1000);
}

void CKeyBoard::HangUp() {
    if (!InCall()) return;
    // The call ends at the click: the far end stops hearing the subscriber,
    // the charged route stops counting, and the length shown now is the one
    // the history row keeps.
    KillHostTimer(IMainWindowHost::kCallTimer);
    if (m_withdrawInvitation) m_withdrawInvitation->store(true);
    m_callRole.GetContactDatabase()->QueueCallRecordTime(callTimeKey, durationLine.m_text);
    m_callRole.TerminateCall();
    callTextsLocked = 1;
    SetHostTimer(IMainWindowHost::kPostCallTimer, 1000);
    ShowCallKeys(true);
    RestoreNumberBox();
    m_callRole.CallOver();
    ShowCallState("通话结束");
    if (m_callRole.IsCallConnected()) {
        m_endedCallSeconds = HostCallSeconds();
        ShowRatingPanel();
    }
}

void CKeyBoard::ShowCallKeys(bool callKeys) {
    if (callKeys) {
        m_buttons[FreeCallKey].Show();
        m_buttons[ChargedCallKey].Show();
        m_buttons[HangUpKey].Hide();
    } else {
        m_buttons[FreeCallKey].Hide();
        m_buttons[ChargedCallKey].Hide();
        m_buttons[HangUpKey].Show();
    }
    if (GetSafeHwnd() != nullptr) {
        const CRect row(0, 300, 280, 350);
        InvalidateRect(&row, FALSE);
    }
}

void CKeyBoard::RestoreNumberBox() {
    if (!m_restoreBox) return;
    m_restoreBox = false;
    // Digits reach the far end only once it answered: a call that never
    // connected leaves the box as the subscriber made it.
    if (!m_callRole.IsCallConnected()) return;
    if (GetNumberText() != m_boxAtCallStart) SetNumberText(m_boxAtCallStart);
}

bool CKeyBoard::InvitationUnderWay() { return m_inviteThreads.Running() > 0; }

bool CKeyBoard::FindContact(const CString& number, CString* name, CString* area) const {
    if (number.IsEmpty() || !IsDigits(number)) return false;
    ContactList contacts = m_callRole.GetContactDatabase()->FindContactsByPhone(number);
    if (contacts.empty()) return false;
    *name = contacts.front()->name;
    *area = contacts.front()->area;
    return true;
}

void CKeyBoard::SetHostTimer(UINT_PTR id, UINT elapse) const {
    m_callRole.SetHostTimer(id, elapse);
}

void CKeyBoard::KillHostTimer(UINT_PTR id) const {
    m_callRole.KillHostTimer(id);
}

int CKeyBoard::HostCallSeconds() const { return m_callRole.CallSeconds(); }

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
