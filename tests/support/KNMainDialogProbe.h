// The tests' view inside the main window: its pages, its surface and the
// state no accessor of the program hands out, by name. The program itself
// reaches the window through its roles and the host's accessors; only
// tests and benchmarks include this. Where the window has an accessor of its
// own (IsInCall, Groups, GetContactDatabase...), tests use that instead.
#pragma once

#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"

#include <functional>
#include <memory>

namespace Kestrin {
namespace UI {
namespace Dialogs {

struct KNMainDialogProbe {
    explicit KNMainDialogProbe(KNMainDialog* main) : main_(*main) {}

    // ---- the pages and pop-ups it owns
    CKeyBoard* DialPad() const { return main_.m_pKeyBoard.get(); }
    CContact* ContactPage() const { return main_.m_pContact.get(); }
    KNGroupCallDialog* GroupPage() const { return main_.m_pGroupCallDialog.get(); }
    KNHistoryDialog* HistoryPage() const { return main_.m_pHistoryDialog.get(); }
    KNChargeDialog* CreditPage() const { return main_.m_pChargeDialog.get(); }
    KNCallInComeDialog* IncomingCallWindow() const { return main_.m_pCallInComeDialog.get(); }
    ::KNWebAdvDialog* WebAdvert() const { return main_.m_pWebAdvDialog.get(); }
    Controls::KNTabCtrl* TabBar() const { return main_.m_pTabCtrl.get(); }
    KNAccountWorkers* AccountWorkers() const { return main_.m_accountWorkers.get(); }
    KNChatWindowMap& ChatWindows() const { return main_.m_chatWindows; }

    // ---- the surface
    CPictureEx& BusyAnimation() const { return main_.m_busyAnimation; }
    Controls::KNTextPanel& BalancePanel() const { return main_.m_balancePanel; }
    Controls::KNTextPanel& TitlePanel() const { return main_.m_titlePanel; }
    Controls::KNTextPanel& AccountPanel() const { return main_.m_accountPanel; }
    Controls::KNButton& Button(KNMainDialog::ButtonSlot slot) const { return main_.m_buttons[slot]; }
    CBitmapSlider& SpeakerSlider() const { return main_.m_speakerSlider; }
    CBitmapSlider& MicrophoneSlider() const { return main_.m_microphoneSlider; }
    Controls::KNTreeCtrl& FrequentTree() const { return main_.m_frequentTree; }
    Controls::KNTreeCtrl& GroupTree() const { return main_.m_groupTree; }
    SharedGdiplusImage& RightBackground() const { return main_.m_rightBackground; }
    SharedGdiplusImage& SmallAdBackground() const { return main_.m_smallAdBackground; }
    bool IsCompact() const { return main_.m_compact; }

    // ---- state a test reads, or sets to stage a case
    CString& AccountNumber() const { return main_.m_account; }
    CString& WebBaseAddress() const { return main_.m_webBase; }
    CString& BalanceText() const { return main_.m_balanceText; }
    // The call groups as the last reload left them, to stage a list.
    FriendGropList& GroupList() const { return main_.m_groups; }
    CString HeaderName() const { return main_.m_headerName; }
    int& UserLevel() const { return main_.m_userLevel; }
    bool IsSignInRunning() const { return main_.m_signInRunning; }
    bool AskAgain() const { return main_.m_askAgain; }
    bool& LayoutReady() const { return main_.m_layoutReady; }
    ICallPanel*& CallPanelSlot() const { return main_.m_pCallPanel; }
    IIncomingCallView*& IncomingCallSlot() const { return main_.m_pIncomingCall; }
    DWORD& AdvertShowDelayMs() const { return main_.m_advertShowDelayMs; }
    std::function<std::unique_ptr<VolumeControl>()>& VolumeControlMaker() const {
        return main_.m_makeVolumeControl;
    }

private:
    KNMainDialog& main_;
};

inline KNMainDialogProbe Inside(KNMainDialog* main) { return KNMainDialogProbe(main); }

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
