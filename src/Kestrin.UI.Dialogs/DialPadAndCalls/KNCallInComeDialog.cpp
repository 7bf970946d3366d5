#include "Kestrin.UI.Dialogs/DialPadAndCalls/KNCallInComeDialog.h"

#include "Dravo.Drawing/AppDirectory.h"
#include "Dravo.Drawing/DrawImageStretched.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CallRecordKeys.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/ICallControl.h"
#include "Kestrin.UI.Dialogs/MainWindow/IMainWindowHost.h"
#include "Kestrin.UI.Dialogs/Shared/PopupPlacement.h"
#include "Kestrin.UI.Dialogs/Shared/TitleButtons.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CTime.h>
#include <afx/HandleOwners.h>

#include <algorithm>


namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

bool IsDigits(const CString& text) {
    if (text.IsEmpty()) return false;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(KNCallInComeDialog, KNRoundFrameDialog)
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

KNCallInComeDialog::KNCallInComeDialog(ICallControl& calls, CWnd* parent)
    : KNRoundFrameDialog(IDD, parent), m_callRole(calls) {
}

KNCallInComeDialog::~KNCallInComeDialog() = default;

BOOL KNCallInComeDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    InitSize();
    m_font.CreateFont(20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0x20, "宋体");
    CreateButtons();
    CreateTextPanels();
    LoadSkinImages();
    LayoutControls();
    // Nothing else places the window: it comes up in the middle of the screen.
    CenterWindow();
    return TRUE;
}

void KNCallInComeDialog::InitSize() { SetWindowSize(kWidth, kHeight); }

void KNCallInComeDialog::CreateButtons() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    // The title's close button declines, as "拒绝" does.
    CreateTitleButtons(m_buttons[MinimizeSlot], m_buttons[CloseSlot], skin, MinimizeButton, DeclineButton);
    m_buttons[AcceptSlot].Create(AcceptButton, "接听", CRect(0, 0, 69, 24), skin->WndBtnNormalDefaultImage,
                                 skin->WndBtnNormalOverImage, skin->WndBtnNormalDownImage);
    m_buttons[DeclineSlot].Create(DeclineButton, "拒绝", CRect(0, 0, 69, 24), skin->WndBtnNormalDefaultImage,
                                  skin->WndBtnNormalOverImage, skin->WndBtnNormalDownImage);
    for (Controls::KNButton& button : m_buttons) m_buttonCollection.Add(&button);
}

void KNCallInComeDialog::CreateTextPanels() {
    callerLine.m_index = 0;
    callerLine.m_text = "私人号码";
    callerLine.m_rect = CRect(100, 38, 260, 71);
    callerLine.m_textColor = RGB(0, 0, 0);
    callerLine.m_pFont = &m_font;
    callLabel.m_index = 1;
    callLabel.m_text = "来电";
    callLabel.m_rect = CRect(140, 66, 200, 99);
    callLabel.m_textColor = RGB(0, 0, 0);
    callLabel.m_pFont = &m_font;
    m_panelCollection.Add(&callerLine);
    m_panelCollection.Add(&callLabel);
    HostControls(m_panelCollection);
    LayoutCallerLines();
}

void KNCallInComeDialog::LayoutCallerLines() {
    // The caller over "来电", both centred on the window's middle: a name or
    // a number of any length reads as one line, not staggered beside the word.
    int width = kWidth;
    if (GetSafeHwnd() != nullptr) {
        CRect client;
        GetClientRect(&client);
        width = client.Width();
    }
    const afx::WindowDC screen(nullptr);
    {
        afx::ScopedSelect font(screen, m_font.GetSafeHandle());
        for (Controls::KNTextPanel* line : {&callerLine, &callLabel}) {
            SIZE size{};
            ::GetTextExtentPoint32A(screen, line->m_text, line->m_text.GetLength(), &size);
            const int inked = std::min<int>(size.cx, width - 2 * kLineMargin);
            const int left = (width - inked) / 2;
            // A little wider than the text, so that the panel's word breaking
            // never takes its last character to a second line.
            line->m_rect = CRect(left, line->m_rect.top, std::min(left + inked + 4, width - kLineMargin),
                                 line->m_rect.bottom);
        }
    }
}

void KNCallInComeDialog::LoadSkinImages() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    LoadSkinPicture(skin->MsgWndBackground, m_background);
    m_buttonCollection.ApplySkin(skin);
}

void KNCallInComeDialog::LayoutControls() {
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    m_buttons[MinimizeSlot].MoveTo(width - 51, 0);
    m_buttons[CloseSlot].MoveTo(width - 24, 0);
    m_buttons[AcceptSlot].MoveTo(width / 2 - 70, 109);
    m_buttons[DeclineSlot].MoveTo(width / 2 + 2, 109);
}

void KNCallInComeDialog::OnSkinChanged() {
    LoadSkinPicture(SkinManager::Instance()->GetSkinInfo()->MsgWndBackground, m_background);
    if (GetSafeHwnd() != nullptr) Invalidate(TRUE);
}

// ---- the call

void KNCallInComeDialog::SetCaller(const CString& number) {
    callerNumber = number;
    m_offered = true;
    CString name;
    CString area;
    callerLine.m_text = FindCaller(&name, &area) ? name : number;
    LayoutCallerLines();
    if (GetSafeHwnd() != nullptr) Invalidate(TRUE);
}

void KNCallInComeDialog::ShowIncoming() {
    // The tray's double-click asks again: only a call still offered comes back.
    if (!m_offered || GetSafeHwnd() == nullptr) return;
    // The call comes by itself: the keys the subscriber is typing stay where
    // they go, and the answer buttons take a click all the same.
    ShowWindow(SW_SHOWNOACTIVATE);
    // Until it is answered, declined or missed, no window of the program
    // that comes or is clicked covers 接听 and 拒绝.
    m_keptInFront.Keep(GetSafeHwnd());
    RaiseOnDisplay(GetSafeHwnd());
}

void KNCallInComeDialog::HideIncoming() {
    m_offered = false;
    m_keptInFront.Release();
    if (GetSafeHwnd() == nullptr) return;
    // Rung out: keys it held go back to where the subscriber was typing.
    const bool hadKeys = ::GetForegroundWindow() == GetSafeHwnd();
    ShowWindow(SW_HIDE);
    if (hadKeys) m_keysAtPress.PutBack();
}

CString KNCallInComeDialog::ShownCaller(const CString& number) const {
    return number == callerNumber ? callerLine.m_text : number;
}

int KNCallInComeDialog::OnMouseActivate(CWnd*, UINT, UINT) {
    m_keysAtPress = KeysPlace::Now();
    return MA_NOACTIVATE;
}

KeysPlace KNCallInComeDialog::KeysBeforePress() const {
    const KeysPlace now = KeysPlace::Now();
    return now.Front() == GetSafeHwnd() ? m_keysAtPress : now;
}

bool KNCallInComeDialog::FindCaller(CString* name, CString* area) const {
    if (!IsDigits(callerNumber)) return false;
    ContactList contacts = m_callRole.GetContactDatabase()->FindContactsByPhone(callerNumber);
    if (contacts.empty()) return false;
    *name = contacts.front()->name;
    *area = contacts.front()->area;
    return true;
}

CString KNCallInComeDialog::LookUpLocation() const {
    if (!IsDigits(callerNumber)) return CString();
    return m_callRole.LookupNumberLocation(GetAppDirectory() + "mobile\\mobile.sqlite", callerNumber);
}

void KNCallInComeDialog::ShowDialPad(bool selectTwice) {
    const KeysPlace keys = KeysBeforePress();
    m_keptInFront.Release();
    ShowWindow(SW_HIDE);
    m_callRole.BringUpDialTab(selectTwice, keys);
}

void KNCallInComeDialog::Accept() {
    if (!m_offered) return;
    m_offered = false;
    // Answered, the call rings no more: a call that fails before it connects
    // must not leave the tray blinking.
    m_callRole.SetTrayFlashing(false);
    ShowDialPad(false);
    CString name;
    CString area;
    if (!FindCaller(&name, &area)) {
        name = callerNumber;
        area = LookUpLocation();
    }
    // A countdown still running (an earlier call's, or a dialling refused
    // while this call rang) must not reset the panel during this call.
    m_callRole.StopPostCallCountdown();
    const CString key = StoreCallRecord(m_callRole.GetContactDatabase(), callerNumber, 0, name, area,
                                        CTime::GetCurrentTime());
    m_callRole.ShowAnsweredCall(callerNumber, name, area, key);
    m_callRole.AcceptCall();
    m_callRole.SetHostTimer(IMainWindowHost::kCallTimer, 1000);
}

void KNCallInComeDialog::Decline() {
    if (!m_offered) return;
    m_offered = false;
    // Left blinking, the tray would bring this window back for a call that is gone.
    m_callRole.SetTrayFlashing(false);
    ShowDialPad(true);
    CString name;
    CString location;
    if (!FindCaller(&name, &location)) {
        name = callerNumber;
        location = LookUpLocation();
    }
    const CString key = StoreCallRecord(m_callRole.GetContactDatabase(), callerNumber, 2, name, location,
                                        CTime::GetCurrentTime());
    m_callRole.ShowDeclinedCall(name, location, key);
    // The declined look stays until the countdown ends: the library's end
    // report of this hang-up is no new outcome.
    m_callRole.IncomingCallDeclined();
    m_callRole.TerminateCall();
}

void KNCallInComeDialog::OnButtonClick(int index) {
    switch (index) {
    case MinimizeButton:
        MinimizeWindow();
        break;
    case AcceptButton:
        Accept();
        break;
    case DeclineButton:
        Decline();
        break;
    default:
        break;
    }
}

// ---- painting and the mouse

void KNCallInComeDialog::DrawBackground(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    DrawImageStretched(dc, m_background.get(), CRect(0, 0, client.Width() - 1, client.Height() - 1));
    DrawCaption(dc, client);
    m_buttonCollection.DrawAll(dc);
    m_panelCollection.DrawAll(dc);
}

void KNCallInComeDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("callerNumber", callerNumber);
    writer.Add("callerLine", callerLine.m_text);
    writer.Add("callLabel", callLabel.m_text);
    // Where each line's text lands as the panel draws it.
    CClientDC dc(this);
    for (const Controls::KNTextPanel* line : {&callerLine, &callLabel}) {
        afx::ScopedSelect font(dc.GetSafeHdc(), m_font.GetSafeHandle());
        CRect inked(line->m_rect.left, line->m_rect.top, line->m_rect.right, line->m_rect.top);
        ::DrawTextA(dc.GetSafeHdc(), line->m_text, line->m_text.GetLength(), &inked,
                    DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT);
        writer.AddRect(line == &callerLine ? "callerLineInked" : "callLabelInked", inked);
    }
    writer.Add("offered", m_offered);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
