// The dial pad: the page of the main window's dial tab. Twelve keys, the
// number box, the free-call, charged-call and hang-up keys, a repeating
// delete key and a key that opens the contact editor; above them the call
// panel, whose lines show dialling hints and the typed number's home location
// while the user types, and the other party, the call's state and its length
// during a call, then offer the call-quality rating.
//
// CKeyBoard.cpp: the page, its keys and the number box's keyboard input.
// CKeyBoardCalls.cpp: placing a call, hanging up, DTMF.
// CKeyBoardPanel.cpp: the call panel, the host's call states, the rating.
#pragma once

#include "Dravo.Drawing/DRFont.h"
#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/IKNTextLinkCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/KNTextLink.h"
#include "Kestrin.UI.Controls/KNTextLinkCollection.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/ICallPanel.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/IDialPadCalls.h"
#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/SearchComBoxEx.h"
#include "Kestrin.UI.Dialogs/Shared/UiWorker.h"
#include "base/OwnedThread.h"
#include "base/OwnedThreads.h"
#include "core/KNAccountRequests.h"

#include <afx/CStatic.h>
#include <afx/CWndLife.h>

#include <atomic>
#include <memory>
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class ICallControl;

class CKeyBoard : public KNDialog,
                  public IKNButtonCollectionEvent,
                  public IKNTextLinkCollectionEvent,
                  public ICallPanel,
                  public IDialPadCalls {
public:
    enum { IDD = IDD_KEYBOARD };
    enum ControlId {
        IDC_NUMBER_BOX = IDC_KEYBOARD_NUMBER,
        IDC_HIDDEN_1065 = IDC_KEYBOARD_1065,
        IDC_HIDDEN_1066 = IDC_KEYBOARD_1066,
        IDC_DURATION_LABEL_STATIC = IDC_KEYBOARD_DURATION_LABEL,
        IDC_DURATION_STATIC = IDC_KEYBOARD_DURATION,
        IDC_UNUSED_BUTTON = IDC_KEYBOARD_BUTTON1
    };
    // Button indices: the key of position n carries index n.
    enum Key {
        Key1 = 2, Key4 = 3, Key7 = 4, KeyStar = 5, FreeCallKey = 6, Key2 = 9, Key5 = 10, Key8 = 11, Key0 = 12,
        ChargedCallKey = 13, Key3 = 14, Key6 = 15, Key9 = 16, KeyHash = 17, SpareKey = 18, HangUpKey = 19,
        DeleteKey = 20, AddContactKey = 21, RatingGood = 22, RatingFair = 23, RatingBad = 24, ButtonCount = 28
    };
    enum { kDeleteTimer = 1, kDeleteRepeatMs = 150 };
    static constexpr int kRatesLink = 1;

    explicit CKeyBoard(ICallControl& calls, CWnd* parent = nullptr);
    ~CKeyBoard() override;

    // ---- the page and its keys (CKeyBoard.cpp)
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void PublishProbeState(CProbeWriter& writer) override;
    void CreateControls();
    // The pad's pictures (some thirty key pictures and its ground), decoded
    // as the page is made unless LoadPicturesLater was asked before Create:
    // then by LoadSkinImages when the maker calls it, or at the first paint.
    void LoadPicturesLater() { m_picturesLater = true; }
    void LoadSkinImages();
    bool PicturesLoaded() const { return m_picturesLoaded; }
    void LayoutControls();
    void OnButtonClick(int index) override;
    void OnTextLinkClick(int index) override;
    void AppendDigit(const CString& key);
    void DeleteLastDigit();
    // "0".."9" for the digit keys and the keypad's digit keys, else empty.
    static CString KeyToText(int virtualKey);
    void InvalidateCallTexts();
    // The contact editor in its add mode, with the typed number.
    void OpenContactEditor();
    // The number box's text; other windows put numbers there.
    void SetNumberText(const CString& number);
    // A number from a list, in place of what the box held: the status line
    // is cleared and the hints and home line tell of this number, as typing
    // it would (the panel of a call stays as it is).
    void ShowNumber(const CString& number);
    CString GetNumberText() const;

    // ---- placing and ending calls (CKeyBoardCalls.cpp)
    // IDialPadCalls: the keys' calls, also placed from the contact list.
    void FreeCall() override;
    void ChargedCall() override;
    void Dial(const CString& routedNumber, const CString& number);
    // The free (0, "92") or charged (1, "93") route for the number typed.
    void CallThrough(BYTE route, const char* prefix);
    void HangUp();

    // ---- the call panel and the rating (CKeyBoardPanel.cpp)
    void SetStatusText(const CString& text) override;
    const CString& GetStatusText() const { return statusLine.m_text; }
    void SendCallQuality(int quality);
    // What the incoming-call window writes into the panel.
    void ShowAnsweredCall(const CString& caller, const CString& name, const CString& area,
                          const CString& callTime);
    void ShowDeclinedCall(const CString& name, const CString& location, const CString& callTime);

    // ICallPanel: the host's call states.
    void ShowCallState(const CString& text) override;
    void ShowRatingPanel() override;
    void ShowCallerName(const CString& name) override;
    void HideRatingPanel() override;
    void ResetCallButtons() override;
    void ResetCallerLine() override;
    void ReturnToIdle() override;
    void SetNumberLock(bool locked) override { callTextsLocked = locked ? 1 : 0; }
    void SetOwnNumber(const CString& number) override { ownNumber = number; }
    // The next account gets an idle pad: no refusal, no home line of a
    // number it never typed.
    void ClearNumberBox() override { ShowNumber(""); }
    // Logout: the numbers the account's contact saves put in the box's list
    // are not the next account's to be completed from.
    void ForgetAccountsNumbers();
    CString GetCallRecordKey() const override { return callTimeKey; }
    CString GetDurationText() const override { return durationLine.m_text; }
    void SetDurationText(const CString& text) override;
    void SetConnectTime(const CString& text) override { connectTime = text; }
    void KeepCallSeconds(int seconds) override { m_endedCallSeconds = seconds; }
    bool PlacedOnChargedRoute() const override { return m_chargedCallPlaced; }
    void Repaint() override;
    void OnInvitationFailed() override;

    bool IsRatingOffered() const { return ratingPrompt.m_state == Controls::KNTextPanel::Normal; }
    const RatedCall& GetRatedCall() const { return m_rated; }
    // The call panel's line of the call's state.
    const CString& GetCallStateText() const { return stateLine.m_text; }
    // An invitation thread has not ended yet.
    bool InvitationUnderWay();
    // Where a key sits, in the page's client coordinates.
    CRect KeyRect(Key key) const { return m_buttons[key].m_rect; }
    // The shared skin picture the page's ground is drawn with.
    const SharedGdiplusImage& Background() const { return m_background; }


protected:
    void DoDataExchange(CDataExchange* dx) override;
    void DrawBackground(CDC* dc);

    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* wnd);
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    // The main window's call handling, which owns the call flags.
    ICallControl& m_callRole;
    // The number box painted again wherever the page is about to be.
    void RepaintNumberBoxUnder();
    // The delete key's repeat stopped.
    void StopDeleteRepeat();
    // A tick of the held delete key: a character less while the pointer is on the key.
    void OnDeleteTick();
    // Keys whose key-up clears the status line: those that edit the number.
    static bool EditsNumber(UINT virtualKey);
    // A message to the number box or its edit field.
    bool IsNumberBoxMessage(const MSG& msg) const;
    bool InCall() const;
    // Hints and rates link hidden, the number on the first hint; with four
    // or more characters the location line shows the number's home.
    void ShowTypedNumber(const CString& number, bool lookUp);
    void ShowLocationOf(const CString& number);
    void ShowIdleHints();
    CString LocationDatabasePath() const;
    CString LookUpLocation(const CString& number) const;
    // The first stored contact with that number: its name and area. Only a
    // number of digits is looked up: the lookup is a LIKE pattern.
    bool FindContact(const CString& number, CString* name, CString* area) const;
    // A history row under a unique key: from `key` on, a second at a time,
    // past keys stored already. The key it took, empty when none could be
    // stored.
    CString AddCallRecord(const CString& phone, int type, const CString& name, const CString& area,
                          const CString& key) const;
    void SetHostTimer(UINT_PTR id, UINT elapse) const;
    void KillHostTimer(UINT_PTR id) const;
    int HostCallSeconds() const;
    void ShowCallKeys(bool callKeys);
    // At a call's end, once: the box holds again what it held at its start.
    void RestoreNumberBox();
    // What became of the invitation of the call `serial` (withdrawn: hung up
    // while it was on its way); only that call's pad acts on it.
    void OnInvitationDone(unsigned serial, bool invited, bool withdrawn);
    // The rating prompt and its buttons hidden, nothing else changed.
    void HideRating();
    // The invitation, on its own thread: the number Dial checked and recorded.
    static void InviteThread(CWndLife life, CKeyBoard* pad, CString routedNumber, unsigned serial,
                             std::shared_ptr<std::atomic<bool>> withdrawn);
    void InvalidatePanel(const Controls::KNTextPanel& panel);

    bool m_picturesLater = false;
    bool m_picturesLoaded = false;
    // Members, in the order of the page.
    SharedGdiplusImage m_background;
    Controls::KNButtonCollection m_buttonCollection;
    CStatic m_static1065;
    CStatic m_static1066;
    CStatic m_durationStatic;       // 1068 "00:00:00", never shown
    CStatic m_durationLabelStatic;  // 1067 "通话时间:", never shown
    Controls::KNTextLinkCollection m_linkCollection;
    Dravo::Drawing::DRFont m_fontF1;  // 12, normal, 宋体
    Dravo::Drawing::DRFont m_fontF2;  // 22, bold, 宋体
    Dravo::Drawing::DRFont m_fontF3;  // 12, bold, 宋体
    Dravo::Drawing::DRFont m_fontF4;  // 18, normal, Arial
    // The invitations of the calls placed, each on its thread. An
    // invitation still under way at the pad's end reports to nobody: the
    // window goes after this, and its life with it.
    OwnedThreads m_inviteThreads;
    // Set when the current call is hung up: its invitation, if not sent
    // yet, stays unsent.
    std::shared_ptr<std::atomic<bool>> m_withdrawInvitation;
    BYTE chargedRoute = 0;
    Controls::KNButton m_buttons[ButtonCount];
    CString ownNumber;
    Controls::KNTextPanel nameLine;
    Controls::KNTextPanel stateLine;
    Controls::KNTextPanel locationLine;
    Controls::KNTextPanel durationLabel;
    Controls::KNTextPanel durationLine;
    Controls::KNTextPanel hintMobile;
    Controls::KNTextPanel hintFixed;
    Controls::KNTextPanel hintInternational;
    Controls::KNTextPanel ratingPrompt;
    Controls::KNTextPanel statusLine;
    SearchComBoxEx m_numberBox;
    BYTE deleteRepeating = 0;
    UINT_PTR m_deleteTimer = 0;
    BYTE callTextsLocked = 0;
    Controls::KNTextLink ratesLink;
    BYTE incomingAccepted = 0;
    CString callTimeKey;
    CString connectTime;

    // The other party of the current call, for the rating.
    CString m_callNumber;
    // The current call went out on the charged route (a route key pressed
    // during a call changes chargedRoute, not this).
    bool m_chargedCallPlaced = false;
    int m_endedCallSeconds = 0;
    int m_pagesOpened = 0;  // by the rates link, for the probe
    RatedCall m_rated;
    // Each call placed or answered on the pad counts one up; an
    // invitation's report acts only on the call it was sent for.
    unsigned m_callSerial = 0;
    // What the number box held when the call took the pad: the digits sent
    // during the call go from the box at its end.
    CString m_boxAtCallStart;
    bool m_restoreBox = false;
    // The button under the last press (-1: none): the second press of a
    // double-click acts only on the button its first press was on.
    int m_lastPressKey = -1;
    // Ticks of the delete key's repeat since its press, on the key or off it.
    int m_deleteTicks = 0;
    // Call-quality reports, one after another, off the user-interface thread.
    UiWorker m_reportWorker{this};
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
