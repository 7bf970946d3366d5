// The main window made part by part. Made in one piece it held the
// user-interface thread for most of a second; each part here (a page, a
// pop-up, the surface) takes a few tens of milliseconds, so the host can make
// them one at a time while the login window waits, and the login window
// answers between them.
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"

#include "Kestrin.UI.Controls/C_ColorToolTip.h"
#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/KNCallInComeDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNGroupCallDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNHistoryDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRechargeDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSysMsgDialog.h"
#include "core/StartupTrace.h"
#include "core/VolumeControl.h"
#include "skin/SkinManager.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

// In the order the window always made them; the surface last, once its tab
// bar has every page.
const KNMainDialog::MakingPart KNMainDialog::kMakingParts[] = {
    {&KNMainDialog::MakeAccountTransport, "account transport ready"},
    {&KNMainDialog::MakeDeviceTexts, "device texts read"},
    {&KNMainDialog::MakeVolumeControl, "volume controller made"},
    {&KNMainDialog::MakeContactEditor, "contact editor made"},
    {&KNMainDialog::MakeIncomingCallWindow, "incoming-call window made"},
    {&KNMainDialog::MakeDialPad, "dial pad made"},
    {&KNMainDialog::MakeDialPadPictures, "dial pad's pictures loaded"},
    {&KNMainDialog::MakeSysMsgWindow, "system messages made"},
    {&KNMainDialog::MakeContactPage, "contact page made"},
    {&KNMainDialog::MakeGroupPage, "call-group page made"},
    {&KNMainDialog::MakeHistoryPage, "history page made"},
    {&KNMainDialog::MakeCreditPage, "credit page made"},
    {&KNMainDialog::MakeSurfacePictures, "main window's surface pictures loaded"},
    {&KNMainDialog::MakeSurface, "main window's surface made"},
};
const int KNMainDialog::kMakingPartCount = static_cast<int>(sizeof kMakingParts / sizeof kMakingParts[0]);

bool KNMainDialog::IsWhole() const { return m_partsMade == kMakingPartCount; }

bool KNMainDialog::MakeNextPart() {
    // Nothing more once the window has started to go.
    if (IsWhole() || m_popupsClosed || GetSafeHwnd() == nullptr) return false;
    StartupTrace trace;
    const MakingPart& part = kMakingParts[m_partsMade++];
    (this->*part.make)();
    trace.Mark(part.made);
    return !IsWhole();
}

void KNMainDialog::MakeWhole() {
    while (MakeNextPart()) {
    }
}

void KNMainDialog::MakeAccountTransport() {
    // libcurl's process-wide set-up, before any request of the account client.
    GlobalInitAccountTransport();
}

void KNMainDialog::MakeDeviceTexts() {
    m_macText = MacAddressText();
    m_osText = OsVersionText();
    m_accountClient.SetDeviceTexts(m_macText, m_osText);
    m_accountWorkers->SetClient(m_accountClient);
}

void KNMainDialog::MakeVolumeControl() { m_pVolumeControl = m_makeVolumeControl ? m_makeVolumeControl() : nullptr; }

void KNMainDialog::MakeContactEditor() {
    m_pSearcherDialog = std::make_unique<KNSearcherDialog>(*this, *this);
    m_pSearcherDialog->Create(KNSearcherDialog::IDD, CWnd::GetDesktopWindow());
    m_pSearcherDialog->SetWindowText("添加联系人");
}

void KNMainDialog::MakeIncomingCallWindow() {
    m_pCallInComeDialog = std::make_unique<KNCallInComeDialog>(*this);
    m_pCallInComeDialog->Create(KNCallInComeDialog::IDD, CWnd::GetDesktopWindow());
    m_pCallInComeDialog->SetWindowText("Vonari好友来电");
    m_pIncomingCall = m_pCallInComeDialog.get();
}

void KNMainDialog::MakeDialPad() {
    m_pKeyBoard = std::make_unique<CKeyBoard>(*this);
    // Its thirty-odd pictures were most of its making: in a part of their own.
    m_pKeyBoard->LoadPicturesLater();
    m_pKeyBoard->Create(CKeyBoard::IDD, this);
    m_pCallPanel = m_pKeyBoard.get();
}

void KNMainDialog::MakeDialPadPictures() {
    if (!m_pKeyBoard->PicturesLoaded()) m_pKeyBoard->LoadSkinImages();
}

// The conference window, member picker, skin chooser and settings window are
// made at their first use (KNMainDialogPopups.cpp), the advertisement window
// when it is first due (KNMainDialogHost.cpp).

void KNMainDialog::MakeSysMsgWindow() {
    m_pSysMsgDialog = std::make_unique<KNSysMsgDialog>(*this);
    m_pSysMsgDialog->Create(KNSysMsgDialog::IDD, CWnd::GetDesktopWindow());
    m_pSysMsgDialog->SetWindowText("Vonari小秘书");
}

void KNMainDialog::MakeContactPage() {
    m_pContact = std::make_unique<CContact>(*this);
    m_pContact->Create(CContact::IDD, this);
}

void KNMainDialog::MakeGroupPage() {
    CreateConferenceClient();
    m_pGroupCallDialog = std::make_unique<KNGroupCallDialog>(*this);
    m_pGroupCallDialog->Create(KNGroupCallDialog::IDD, this);
}

void KNMainDialog::MakeHistoryPage() {
    m_pHistoryDialog = std::make_unique<KNHistoryDialog>(*this);
    m_pHistoryDialog->Create(KNHistoryDialog::IDD, this);
}

void KNMainDialog::MakeCreditPage() {
    m_pChargeDialog = std::make_unique<KNChargeDialog>(*this);
    m_pChargeDialog->Create(KNChargeDialog::IDD, this);
    m_pRechargeFields = m_pChargeDialog->GetRechargePanel();
}

// The surface's pictures were most of its making: in a part of their own.
void KNMainDialog::MakeSurfacePictures() {
    m_pColorToolTip = std::make_unique<C_ColorToolTip>();
    m_pColorToolTip->Create(60, 20, nullptr);

    CreateButtons();
    LoadSkinImages(SkinManager::Instance()->GetSkinInfo());
}

void KNMainDialog::MakeSurface() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    CreateTabBar(skin);
    InitTrees();

    m_accountPanel.m_pFont = &m_largeFont;
    m_titlePanel.m_pFont = &m_largeFont;
    m_balancePanel.m_pFont = &skin->UIFont;
    m_linkCollection.ApplySkin(skin);

    m_pTabCtrl->SelectItem(DialTab);

    m_layoutReady = true;
    SetWindowSize(kWideWidth, kHeight);
    LayoutControls();

    if (m_pVolumeControl != nullptr) {
        m_speakerSlider.SetPosition(m_pVolumeControl->GetSpeakerVolume());
        m_microphoneSlider.SetPosition(m_pVolumeControl->GetMicrophoneVolume());
    }
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
