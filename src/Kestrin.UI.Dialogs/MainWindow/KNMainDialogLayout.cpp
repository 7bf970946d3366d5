// The main window's surface: its buttons and skin images, the layout at both
// widths, painting, the mouse on its surface, the volume sliders and the
// level meters.
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"

#include "Dravo.Drawing/ClientPaintBuffer.h"
#include "Dravo.Drawing/DrawImageStretched.h"
#include "Dravo.Drawing/DrawingHelpers.h"
#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "core/VolumeControl.h"
#include "resources/resource.h"
#include "skin/SkinManager.h"

#include <afx/CWndLife.h>
#include <afx/CDC.h>

#include <linphonecore.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

// The account the paint's account check saw last: the contact list is
// refilled on the first paint after a login with another account.
CString g_paintedAccount;

}  // namespace

void KNMainDialog::CreateButtons() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    LoadGdiplusImage(skin->MainWndSoundBtnDefaultImage, m_speakerIcon);
    LoadGdiplusImage(skin->MainWndMicBtnDefaultImage, m_microphoneIcon);

    struct ButtonLook {
        int index;
        int width;
        int height;
        const CString& normal;
        const CString& over;
        const CString& down;
    };
    const ButtonLook looks[ButtonCount] = {
        {MinimizeButton, 25, 18, skin->WndTopBtnMiniDefaultImage, skin->WndTopBtnMiniOverImage,
         skin->WndTopBtnMiniDownImage},
        {CloseButton, 25, 18, skin->WndTopBtnExitDefaultImage, skin->WndTopBtnExitOverImage,
         skin->WndTopBtnExitDownImage},
        {SkinButton, 25, 18, skin->WndTopBtnChangeSkinDefaultImage, skin->WndTopBtnChangeSkinOverImage,
         skin->WndTopBtnChangeSkinDownImage},
        {SettingsButton, 22, 22, skin->MainWndConfigBtnDefaultImage, skin->MainWndConfigBtnOverImage,
         skin->MainWndConfigBtnDownImage},
        {WidthButton, 22, 22, skin->MainWndExpendBtnDefaultImage, skin->MainWndExpendBtnOverImage,
         skin->MainWndExpendBtnDownImage},
        {WidthButton, 22, 22, skin->MainWndShrinkBtnDefaultImage, skin->MainWndShrinkBtnOverImage,
         skin->MainWndShrinkBtnDownImage},
        {SignInButton, 48, 22, skin->MainWndSinginBtnDefaultImage, skin->MainWndSinginBtnOverImage,
         skin->MainWndSinginBtnDownImage},
        {BalanceButton, 22, 22, skin->MainWndCheckBtnDefaultImage, skin->MainWndCheckBtnOverImage,
         skin->MainWndCheckBtnDownImage},
        {NarrowButton, 25, 18, skin->WndTopBtnExitDefaultImage, skin->WndTopBtnExitOverImage,
         skin->WndTopBtnExitDownImage},
    };
    m_buttonCollection.Clear();
    for (int i = 0; i < ButtonCount; ++i) {
        const ButtonLook& s = looks[i];
        m_buttons[i].Create(s.index, "", CRect(0, 0, s.width, s.height), s.normal, s.over, s.down);
        m_buttonCollection.Add(&m_buttons[i]);
    }
    HostControls(m_buttonCollection, this);
    // Every one of them is a command (a sign-in spends one of the day's, the
    // width toggle would undo itself): a double-click is one click.
    m_buttonCollection.m_oneClickPerDoubleClick = true;

    // Made and skinned, never painted nor clicked.
    m_presenceButton.Create(PresenceButton, "", CRect(0, 0, 32, 16), 16, 16, "Icon_Online.ico", "Icon_Arrow.ico",
                            0xC98A1A, 0xA6693D);
    m_iconButtonCollection.Clear();
    m_iconButtonCollection.Add(&m_presenceButton);
    HostControls(m_iconButtonCollection, this);
}

void KNMainDialog::LoadSkinImages(SkinInfo* skin) {
    m_skinDirectory = skin->GetSkinDirectory();
    LoadSkinPicture(skin->MainWndBackground, m_leftBackground);
    LoadSkinPicture(skin->MainWndADBackground, m_rightBackground);
    LoadSkinPicture(skin->MainWndADBackground, m_smallAdBackground);
    LoadGdiplusImage(m_skinDirectory + "UserHead_Big.gif", m_onlineHead);
    LoadGdiplusImage(m_skinDirectory + "UserHead_BigOff.gif", m_offlineHead);
    LoadVipImages(m_skinDirectory);
    LoadMenus(skin);
    m_buttonCollection.ApplySkin(skin);
    m_iconButtonCollection.ApplySkin(skin);
    m_panelCollection.ApplySkin(skin);
}

void KNMainDialog::LoadVipImages(const CString& skinDirectory) {
    for (int level = 0; level < 6; ++level) {
        CString name;
        name.Format("VIP_%02d.png", level);
        LoadGdiplusImage(skinDirectory + name, m_levelImages[level]);
    }
}

CRect KNMainDialog::GetLayoutRect(int element, const CRect& client) const {
    const int L = client.left;
    const int T = client.top;
    const int R = client.right;
    const int B = client.bottom;
    switch (element) {
    case AccountElement:
        return CRect(L + 65, T + 32, R, T + 32 + 20);
    case HeaderEditElement:
        return CRect(L + 61, T + 67, R - 70, T + 67 + 15);
    case TabBarElement:
        return CRect(L + 5, T + 90, R, B - 105);
    case BalanceElement:
        return CRect(L + 90, T + 55, L + 90 + 56, T + 55 + 15);
    default:
        return client;
    }
}

void KNMainDialog::LayoutControls() {
    CRect client;
    GetClientRect(&client);
    const int L = client.left;
    const int T = client.top;
    const int R = client.right;
    const int B = client.bottom;

    const CPoint places[ButtonCount] = {
        {L + 235, T},      {L + 260, T},      {L + 210, T}, {L + 10, B - 100},  {L + 255, B - 100},
        {L + 255, B - 100}, {L + 215, T + 57}, {L + 65, T + 50}, {R - 25, T},
    };
    for (int i = 0; i < ButtonCount; ++i) {
        Controls::KNButton& b = m_buttons[i];
        // A rectangle again shows a hidden button.
        b.m_rect = CRect(places[i].x, places[i].y, places[i].x + b.m_width, places[i].y + b.m_height);
        if (b.m_state == Controls::KNButton::Hidden) b.m_state = Controls::KNButton::Normal;
    }
    m_buttons[ShrinkSlot].Hide();
    m_buttons[SignInSlot].Hide();
    m_presenceButton.m_rect = CRect(L + 59, T + 35, L + 59 + 32, T + 35 + 16);

    if (m_pTabCtrl != nullptr) {
        m_pTabCtrl->SetRect(GetLayoutRect(TabBarElement, client));
        m_pTabCtrl->LayoutItems(280, 470);
    }

    if (m_largeBrowser.GetSafeHwnd() != nullptr) m_largeBrowser.MoveWindow(285, 20, 468, 550);
    if (m_smallBrowser.GetSafeHwnd() != nullptr) m_smallBrowser.MoveWindow(5, 500, 275, 70);

    m_accountPanel.Layout(GetLayoutRect(AccountElement, client));
    m_titlePanel.Layout(CRect(L + 5, T + 5, 150, 30));
    m_balancePanel.Layout(GetLayoutRect(BalanceElement, client));

    if (m_speakerSlider.GetSafeHwnd() != nullptr) m_speakerSlider.MoveWindow(70, 481, 70, 12);
    if (m_microphoneSlider.GetSafeHwnd() != nullptr) m_microphoneSlider.MoveWindow(175, 481, 70, 12);
    if (m_busyAnimation.GetSafeHwnd() != nullptr) m_busyAnimation.MoveWindow(95, 56, 10, 10);
}

// ---- painting

void KNMainDialog::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    {
        // On the screen when the buffer goes, before the region is cut.
        Dravo::Drawing::ClientPaintBuffer memory(&paint, client, RGB(255, 255, 255));
        DrawBackground(&memory);
        if (m_pTabCtrl != nullptr) m_pTabCtrl->Draw(&memory);
        m_panelCollection.DrawAll(&memory);
        m_linkCollection.DrawAll(&memory);
    }
    SetRoundRegion();
    if (m_raiseAfterPaint) {
        // Shown again from hidden, the window reaches the display only once
        // its first picture has been handed over, when the thread waits
        // again, over whatever was raised before.
        m_raiseAfterPaint = false;
        SetTimer(ShownRaiseTimer, 100, nullptr);
    }

    if (m_account != g_paintedAccount) {
        if (m_pContact != nullptr) m_pContact->FillContacts();
        if (m_pContact != nullptr && m_contactDatabase != nullptr) {
            m_pContact->ShowSyncButton(m_contactDatabase->IsContactTableEmpty());
        }
        g_paintedAccount = m_account;
    }
}

void KNMainDialog::DrawBackground(CDC* dc) {
    // Shown at every paint: a page that was hidden meanwhile comes back.
    if (m_largeBrowser.GetSafeHwnd() != nullptr) m_largeBrowser.ShowWindow(SW_SHOW);
    if (m_smallBrowser.GetSafeHwnd() != nullptr) m_smallBrowser.ShowWindow(SW_SHOW);

    DrawImageStretched(dc, m_leftBackground.get(), CRect(0, 0, 285, 576));
    DrawImageStretched(dc, m_rightBackground.get(), CRect(285, 0, 285 + 472, 575));
    if (m_redTip) {
        GdiplusImagePtr badge;
        LoadGdiplusImage(m_skinDirectory + "RedTip.png", badge);
        DrawImageStretched(dc, badge.get(), CRect(210, 0, 235, 18));
    }
    CRect client;
    GetClientRect(&client);
    const int L = client.left;
    const int B = client.bottom;
    DrawImageStretched(dc, m_speakerIcon.get(), CRect(L + 150, B - 100, L + 170, B - 80));
    DrawImageStretched(dc, m_microphoneIcon.get(), CRect(L + 47, B - 100, L + 67, B - 80));
    DrawImageStretched(dc, m_smallAdBackground.get(), CRect(5, 500, 280, 570));
    DrawImageStretched(dc, m_onlineHead.get(), CRect(3, 30, 63, 90));
    if (m_userLevel >= 0 && m_userLevel <= 5) {
        DrawImageStretched(dc, m_levelImages[m_userLevel].get(), CRect(65, 75, 87, 83));
    }
    m_buttonCollection.DrawAll(dc);
    if (m_smallBrowser.GetSafeHwnd() != nullptr) {
        CRect frame;
        m_smallBrowser.GetWindowRect(&frame);
        ScreenToClient(&frame);
        DrawFrameRectAt(dc, frame.left - 1, frame.top - 1, frame.right, frame.bottom, 0x9E9E9E);
    }
}

void KNMainDialog::OnSkinChanged() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    LoadSkinPicture(skin->MainWndBackground, m_leftBackground);
    LoadSkinPicture(skin->MainWndADBackground, m_rightBackground);
    LoadSkinPicture(skin->MainWndADBackground, m_smallAdBackground);
    for (Controls::KNTextPanel* panel : {&m_accountPanel, &m_titlePanel, &m_balancePanel}) {
        panel->m_textColor = skin->TextColorDefault;
    }
    m_largeBrowser.Refresh();
    m_smallBrowser.Refresh();
    m_redTip = false;
    if (GetSafeHwnd() != nullptr) Invalidate();
}

// ---- size

void KNMainDialog::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    TakePopupsAlong(type);
    if (m_layoutReady) {
        LayoutControls();
        Invalidate();
    }
}

void KNMainDialog::OnSizing(UINT side, LPRECT rect) {
    if (rect->right - rect->left < 241) rect->right = rect->left + 241;
    if (rect->bottom - rect->top < 400) rect->bottom = rect->top + 400;
}

// ---- mouse

void KNMainDialog::OnLButtonDown(UINT flags, CPoint point) {
    int tab = GetSelectedTab();
    bool onTab = false;
    if (m_pTabCtrl != nullptr) {
        m_pTabCtrl->OnLButtonDown(point);
        // The pressed tab's page is up already: the release must come here
        // wherever it happens, so that the press always ends.
        if (m_pTabCtrl->HasPressedTab()) SetCapture();
        // The bar selects at the release; a press on a tab already stands for
        // the tab chosen, so its action, not the old tab's, runs now.
        if (!m_pTabCtrl->IsBarHidden()) {
            for (const auto& item : m_pTabCtrl->m_items) {
                if (item->m_rect.PtInRect(point)) {
                    tab = item->m_index;
                    onTab = true;
                }
            }
        }
    }
    // The tab's action and the balance area act on the press: a double-click
    // is one press to them. A press on the tab and one beside it are two.
    if (m_tabActionOnce.Acts(this, onTab ? tab : -1 - tab)) RunTabAction(tab, onTab);

    if (m_buttonCollection.OnLButtonDown(point)) return;
    if (m_linkCollection.OnLButtonDown(point)) return;
    if (CRect(62, 50, 92, 78).PtInRect(point)) {
        // Around the balance button: another balance query.
        if (m_balanceAreaOnce.Acts(this, 0)) AskBalance();
        return;
    }
    m_balanceAreaOnce.Forget();
    if (m_headerEditing) {
        CWnd* edit = GetDlgItem(IDC_MAIN_HEADER_EDIT);
        CRect area;
        if (edit != nullptr) {
            edit->GetWindowRect(&area);
            ScreenToClient(&area);
        }
        if (!area.PtInRect(point)) return;
    }
    KNDialog::OnLButtonDown(flags, point);
}

void KNMainDialog::OnLButtonUp(UINT flags, CPoint point) {
    if (m_pTabCtrl != nullptr) {
        const int before = GetSelectedTab();
        const bool pressed = m_pTabCtrl->HasPressedTab();
        m_pTabCtrl->OnLButtonUp(point);
        // A tab chosen by a release alone had no press to run its action.
        if (!pressed && GetSelectedTab() != before) RunTabAction(GetSelectedTab());
    }
    m_buttonCollection.OnLButtonUp(point);
    KNDialog::OnLButtonUp(flags, point);
}

void KNMainDialog::OnCaptureChanged(CWnd* window) {
    // The mouse taken away mid-press: the press ends as a release off the tab.
    if (m_pTabCtrl != nullptr && m_pTabCtrl->HasPressedTab()) m_pTabCtrl->OnLButtonUp(CPoint(-1, -1));
    KNDialog::OnCaptureChanged(window);
}

void KNMainDialog::OnMouseMove(UINT flags, CPoint point) {
    if (m_pTabCtrl != nullptr) m_pTabCtrl->OnMouseMove(point);
    if (m_buttonCollection.OnMouseMove(point)) return;
    if (m_linkCollection.OnMouseMove(point)) return;
    KNDialog::OnMouseMove(flags, point);
    UpdateDockEdge();
}

void KNMainDialog::OnMouseLeave() {}

void KNMainDialog::OnRButtonDown(UINT flags, CPoint point) {}

void KNMainDialog::OnNcLButtonUp(UINT hitTest, CPoint point) { Default(); }

BOOL KNMainDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_MOUSEMOVE) {
        POINT at{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
        ::ClientToScreen(msg->hwnd, &at);
        m_lastMousePoint = at;
    }
    return KNDialog::PreTranslateMessage(msg);
}

// ---- sliders and meters

LRESULT KNMainDialog::OnSliderMessage(WPARAM id, LPARAM value) {
    if (m_pVolumeControl == nullptr) return 0;
    // The value the user chose: the level meter may have moved the slider since.
    const int chosen = static_cast<int>(value);
    if (id == IDC_MAIN_SPEAKER_SLIDER) {
        m_pVolumeControl->SetSpeakerVolume(chosen);
    } else if (id == IDC_MAIN_MICROPHONE_SLIDER) {
        m_pVolumeControl->SetMicrophoneVolume(chosen);
    }
    return 0;
}

void KNMainDialog::OnTimer(UINT_PTR id) {
    if (id == MeterTimer && m_pVolumeControl != nullptr) {
        const int kind = m_pVolumeControl->windowsKind();
        if (kind == 2 || kind == 3) {
            m_speakerSlider.SetPosition(static_cast<int>(m_pVolumeControl->GetSpeakerPeak() * 100));
            m_microphoneSlider.SetPosition(static_cast<int>(m_pVolumeControl->GetMicrophonePeak() * 100));
        }
    } else if (id == DockRevealTimer || id == DockWatchTimer) {
        OnDockTimer(id);
    } else if (id == ShownRaiseTimer) {
        KillTimer(ShownRaiseTimer);
        RaisePopupsSoon();
    } else if (id == TrayKeysTimer) {
        OnTrayKeysTimer();
    }
    CDialog::OnTimer(id);
}

void KNMainDialog::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
    if (id == 0) m_settingsMenu.MeasureItem(mis);
    CDialog::OnMeasureItem(id, mis);
}

void KNMainDialog::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
    if (id == 0) m_settingsMenu.DrawItem(dis);
    CDialog::OnDrawItem(id, dis);
}

HBRUSH KNMainDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    CDialog::OnCtlColor(dc, wnd, ctlColor);
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
