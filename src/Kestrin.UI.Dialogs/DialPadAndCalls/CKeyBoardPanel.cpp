// The call panel: the other party, the call's state and length, the status
// line, what the host's call states and the incoming-call window write into
// it, and the call-quality rating with its report.
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"

#include "Kestrin.UI.Dialogs/DialPadAndCalls/ICallControl.h"
#include "core/KNAccountRequests.h"

#include <afx/CDC.h>
#include <afx/HandleOwners.h>

#include <string>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

// A line is centred by the width of the font it is drawn in.
int TextWidth(CDC& dc, const Controls::KNTextPanel& panel) {
    HDC h = dc.GetSafeHdc();
    const CString& text = panel.m_text;
    if (panel.m_pFont == nullptr) return 0;
    afx::ScopedSelect select(h, panel.m_pFont->GetSafeHandle());
    SIZE size{};
    GetTextExtentPoint32A(h, text, text.GetLength(), &size);
    return size.cx;
}

// Between the duration's label and its text.
constexpr int kLabelGap = 6;

}  // namespace

void CKeyBoard::InvalidatePanel(const Controls::KNTextPanel& panel) {
    if (GetSafeHwnd() != nullptr) InvalidateRect(&panel.m_rect, FALSE);
}

void CKeyBoard::SetStatusText(const CString& text) {
    statusLine.m_text = text;
    statusLine.Show();
    InvalidatePanel(statusLine);
}

void CKeyBoard::SetDurationText(const CString& text) {
    durationLine.m_text = text;
    InvalidatePanel(durationLine);
}

void CKeyBoard::Repaint() {
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void CKeyBoard::ShowCallState(const CString& text) {
    stateLine.m_text = text;
    if (GetSafeHwnd() != nullptr) {
        CRect client;
        GetClientRect(&client);
        const int width = client.Width();
        CClientDC dc(this);
        nameLine.MoveTo(width / 2 - TextWidth(dc, nameLine) / 2, 30);
        stateLine.MoveTo(width / 2 - TextWidth(dc, stateLine) / 2, 55);
        durationLine.MoveTo(width / 2 - TextWidth(dc, durationLine) / 2 - 3, 70);
    }
    // While the rating is offered a later end text (the library reports the
    // end of a call the user hung up) must not cover its prompt and buttons.
    if (!IsRatingOffered()) {
        nameLine.Show();
        stateLine.Show();
        durationLine.Show();
    }
    hintMobile.m_text = "国内手机：号码";
    for (Controls::KNTextPanel* hidden : {&hintMobile, &hintFixed, &hintInternational, &durationLabel, &locationLine}) {
        hidden->m_state = Controls::KNTextPanel::Hidden;
    }
    ratesLink.m_linkState = Controls::KNTextLink::LinkHidden;
    Repaint();
}

void CKeyBoard::ShowCallerName(const CString& name) {
    // In the font of an incoming call's party; ShowCallState centres it.
    nameLine.m_text = name;
    nameLine.m_pFont = &m_fontF4;
    InvalidatePanel(nameLine);
}

void CKeyBoard::ShowRatingPanel() {
    for (Controls::KNTextPanel* hidden : {&durationLabel, &durationLine, &nameLine, &stateLine}) {
        hidden->m_state = Controls::KNTextPanel::Hidden;
    }
    ratingPrompt.Show();
    for (int rating : {RatingGood, RatingFair, RatingBad}) m_buttons[rating].Show();

    // The call as it ended is what the rating reports.
    const CString own = !m_callRole.Account().IsEmpty() ? m_callRole.Account() : ownNumber;
    m_rated = RatedCall();
    m_rated.incoming = incomingAccepted != 0;
    m_rated.caller = m_rated.incoming ? m_callNumber : own;
    m_rated.called = m_rated.incoming ? own : m_callNumber;
    // The service keeps an outgoing call's time to the minute.
    m_rated.callTime = m_rated.incoming ? CString() : callTimeKey.Left(16);
    m_rated.connectTime = connectTime;
    m_rated.seconds = m_endedCallSeconds;
    Repaint();
}

void CKeyBoard::HideRatingPanel() {
    HideRating();
    hintMobile.Show();
    hintFixed.Show();
    hintInternational.Show();
    ratesLink.Show();
    Repaint();
}

void CKeyBoard::SendCallQuality(int quality) {
    const RatedCall call = m_rated;
    KNAccountClient client;
    client.SetDeviceTexts(m_callRole.MacText(), m_callRole.OsText());
    const CString account = m_callRole.Account();
    // Off this thread: a slow service must not hold back the calls. A
    // report that fails is neither shown nor sent again.
    m_reportWorker.Post([client, account, call, quality](HANDLE abortEvent) -> UiWorker::Effect {
        KNAccountRequests requests(client, account);
        requests.SetAbortEvent(abortEvent);
        requests.ReportCallQuality(call, quality);
        return nullptr;
    });
}

void CKeyBoard::ResetCallButtons() {
    ShowCallKeys(true);
    RestoreNumberBox();
}

void CKeyBoard::ResetCallerLine() {
    locationLine.MoveTo(5, 48);
    locationLine.m_state = Controls::KNTextPanel::Hidden;
    InvalidatePanel(locationLine);
}

void CKeyBoard::ReturnToIdle() {
    hintMobile.Show();
    hintFixed.Show();
    hintInternational.Show();
    ratesLink.Show();
    for (Controls::KNTextPanel* hidden :
         {&durationLabel, &durationLine, &stateLine, &nameLine, &statusLine, &ratingPrompt}) {
        hidden->m_state = Controls::KNTextPanel::Hidden;
    }
    for (int rating : {RatingGood, RatingFair, RatingBad}) m_buttons[rating].Hide();
    Repaint();
}

void CKeyBoard::ShowAnsweredCall(const CString& caller, const CString& name, const CString& area,
                                 const CString& callTime) {
    nameLine.m_text = name;
    nameLine.m_pFont = &m_fontF4;
    locationLine.m_text = area;
    HideRating();
    ShowCallKeys(false);
    ShowCallState("通话中...");
    incomingAccepted = 1;
    m_chargedCallPlaced = false;
    callTimeKey = callTime;
    m_callNumber = caller;
    m_boxAtCallStart = GetNumberText();
    m_restoreBox = true;
    m_withdrawInvitation.reset();
    ++m_callSerial;
}

void CKeyBoard::ShowDeclinedCall(const CString& name, const CString& location, const CString& callTime) {
    for (Controls::KNTextPanel* hidden : {&hintMobile, &hintFixed, &hintInternational}) {
        hidden->m_state = Controls::KNTextPanel::Hidden;
    }
    // The look of a call: no rates link, no rating of an earlier call, and
    // no state or length left from one.
    ratesLink.m_linkState = Controls::KNTextLink::LinkHidden;
    HideRating();
    ShowCallKeys(true);
    nameLine.m_text = name;
    nameLine.m_pFont = &m_fontF4;
    stateLine.m_text = "拒绝接听！";
    durationLine.m_text = "00:00:00";
    locationLine.m_text = "号码归属地：" + location;
    locationLine.m_pFont = &m_fontF1;
    locationLine.MoveTo(75, 90);
    if (GetSafeHwnd() != nullptr) {
        CRect client;
        GetClientRect(&client);
        const int width = client.Width();
        CClientDC dc(this);
        nameLine.MoveTo(width / 2 - TextWidth(dc, nameLine) / 2, 30);
        stateLine.MoveTo(width / 2 - TextWidth(dc, stateLine) / 2, 55);
        // "通话时间 00:00:00" as one line under the state.
        const int labelWidth = TextWidth(dc, durationLabel);
        const int left = width / 2 - (labelWidth + kLabelGap + TextWidth(dc, durationLine)) / 2;
        durationLabel.MoveTo(left, 70);
        durationLine.MoveTo(left + labelWidth + kLabelGap, 70);
    }
    for (Controls::KNTextPanel* shown : {&durationLabel, &durationLine, &nameLine, &stateLine, &locationLine}) {
        shown->Show();
    }
    if (GetSafeHwnd() != nullptr) Invalidate(TRUE);
    callTimeKey = callTime;
}

void CKeyBoard::HideRating() {
    ratingPrompt.m_state = Controls::KNTextPanel::Hidden;
    for (int rating : {RatingGood, RatingFair, RatingBad}) m_buttons[rating].Hide();
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
