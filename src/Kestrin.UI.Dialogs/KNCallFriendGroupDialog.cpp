/*
 * Conference window: the constructor makes the caption font and registers the window with the
 * dialog registry. OnInitDialog makes the window top-most at 320x500, loads the skin background
 * and puts a status line (hidden) and a caption into a panel collection hosted by this window.
 * ShowStatus can be called from any thread: it hops to the window's thread, shows the text and
 * starts a timer, and OnTimer hides the text again. Member states, the group name and the atomic
 * running flag are held here, and the flag and the name are published to the probe writer.
 */
#include "Kestrin.UI.Dialogs/KNCallFriendGroupDialog.h"

#include "Dravo.Drawing/CKMemDC.h"
#include "Dravo.Drawing/DrawImageNineGrid.h"
#include "skin/DialogRegistry.h"
#include "skin/SkinManager.h"

#include <afx/CUiQueue.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNCallFriendGroupDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

KNCallFriendGroupDialog::KNCallFriendGroupDialog(KNMainDialog* main) : KNDialog(IDD, nullptr), mainWindow(main) {
    m_captionFont.CreateFont(20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "宋体");
    DialogRegistry::Instance()->Add(this);
}

KNCallFriendGroupDialog::~KNCallFriendGroupDialog() = default;

BOOL KNCallFriendGroupDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // SWP_NOMOVE keeps the current position; only the size and the top-most order change.
    SetWindowPos(&wndTopMost, 0, 0, 320, 500, SWP_NOMOVE | SWP_NOACTIVATE);
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    LoadGdiplusImage(skin->CallFriendGroupBackground, m_background);
    m_statusLine.m_textColor = RGB(0, 0, 0);
    m_statusLine.m_pFont = &skin->UIFont;
    // The status line stays hidden until ShowStatus shows it.
    m_statusLine.m_state = Dravo::UI::DRControl::Hidden;
    m_caption.m_text = "群呼";
    m_caption.m_textColor = RGB(0, 0, 0);
    m_caption.m_pFont = &m_captionFont;
    m_panels.Add(&m_statusLine);
    m_panels.Add(&m_caption);
    m_panels.m_pHostWnd = this;
    LayoutPanels();
    return TRUE;
}

// Both panels are placed from the client's bottom edge. With H = 500 the caption spans y 10 to 30
// and the status line spans y 430 to 450.
void KNCallFriendGroupDialog::LayoutPanels() {
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    m_statusLine.m_rect = CRect(2, H - 70, W, H - 50);
    m_caption.m_rect = CRect(7, H - 490, W - 33, H - 470);
}

void KNCallFriendGroupDialog::OnSkinChanged() {
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->CallFriendGroupBackground, m_background);
    if (GetSafeHwnd() != nullptr) {
        Invalidate();
    }
}

void KNCallFriendGroupDialog::ShowStatus(CString text, int seconds) {
    HWND hwnd = GetSafeHwnd();
    if (hwnd == nullptr) {
        return;
    }
    // Compares the window's owning thread with the caller. A call from another thread is queued to
    // the UI thread instead of touching the window.
    if (::GetWindowThreadProcessId(hwnd, nullptr) != ::GetCurrentThreadId()) {
        AfxRunOnUiThread([this, hwnd, text, seconds] {
            // The handle is captured and checked when the call runs, so a window destroyed or
            // replaced in the meantime drops the call.
            if (CWnd::FromHandlePermanent(hwnd) == this) ShowStatus(text, seconds);
        });
        return;
    }
    m_statusLine.m_text = text;
    m_statusLine.Show();
    Invalidate(FALSE);
    // A second call reuses the same timer id, so the newest text restarts the countdown from its
    // own seconds.
    SetTimer(StatusTimer, static_cast<UINT>(seconds) * 1000u, nullptr);
}

void KNCallFriendGroupDialog::OnConferenceEnded() {
    running = false;
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void KNCallFriendGroupDialog::SetMemberStatus(const char* number, int status) {
    // A null number is ignored, and a repeated number overwrites its earlier state.
    if (number != nullptr) m_memberStates[number] = status;
}

int KNCallFriendGroupDialog::MemberStatus(const CString& number) const {
    auto it = m_memberStates.find(number);
    // -1 stands for a number with no reported state.
    return it != m_memberStates.end() ? it->second : -1;
}

void KNCallFriendGroupDialog::LoadGroup(const CString& groupName) {
    m_groupName = groupName;
    if (GetSafeHwnd() != nullptr) {
        Invalidate(FALSE);
    }
}

void KNCallFriendGroupDialog::OnTimer(UINT_PTR id) {
    if (id == StatusTimer) {
        // Hides the line and repaints only its rectangle; killing the timer makes each ShowStatus
        // hide the line just once.
        m_statusLine.m_state = Dravo::UI::DRControl::Hidden;
        InvalidateRect(&m_statusLine.m_rect, FALSE);
        KillTimer(StatusTimer);
        return;
    }
    CDialog::OnTimer(id);
}

void KNCallFriendGroupDialog::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    {
        CKMemDC memory(&paint, &client);
        memory.FillSolidRect(&client, RGB(255, 255, 255));
        // The target rectangle is one pixel short of the client's width and height.
        DrawImageNineGrid(memory.GetSafeHdc(), m_background.get(), 10, 300, 25, 135,
                          CRect(0, 0, client.Width() - 1, client.Height() - 1));
        m_panels.DrawAll(&memory);
    }
    // The rounded region is set after the block, once the memory context is gone.
    SetRoundRegion();
}

void KNCallFriendGroupDialog::OnLButtonDown(UINT flags, CPoint point) { KNDialog::OnLButtonDown(flags, point); }

void KNCallFriendGroupDialog::OnLButtonUp(UINT flags, CPoint point) { KNDialog::OnLButtonUp(flags, point); }

void KNCallFriendGroupDialog::OnMouseMove(UINT flags, CPoint point) { KNDialog::OnMouseMove(flags, point); }

void KNCallFriendGroupDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    // The flag is atomic because other threads may set it, so it is read with load.
    writer.Add("running", running.load());
    writer.Add("groupName", m_groupName);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
