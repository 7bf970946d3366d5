/*
 * Builds and runs the profile window: a 520 by 540 caption-less window with a skinned frame, a
 * tab, four image buttons and a child form set between two divider lines. OnInitDialog creates the
 * form, sizes the window, then creates the buttons, loads the skin through the button collection
 * and positions the buttons, in that order. WM_PAINT and WM_PRINTCLIENT both draw through PaintTo
 * into an off-screen buffer. The button collection sees each mouse message first and reports
 * clicks to OnButtonClick, and windows made by Open delete their own object in PostNcDestroy.
 */
#include "Kestrin.UI.Dialogs/KNUserInfoLookerDialog.h"

#include "Dravo.Drawing/ClientPaintBuffer.h"
#include "Dravo.Drawing/DrawingHelpers.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CProbeWriter.h>

#include <atomic>

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNUserInfoLookerDialog, CDialog)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, &KNUserInfoLookerDialog::OnPrintClient)
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Counts live objects, not windows: constructors raise it and destructors lower it, whether or not
// Create ever succeeded.
std::atomic<int> g_instances{0};

const int kWidth = 520;
const int kHeight = 540;
const COLORREF kFormLine = RGB(206, 207, 209);

}  // namespace

KNUserInfoLookerDialog::KNUserInfoLookerDialog(CWnd* parent) : KNDialog(IDD, parent) { ++g_instances; }

KNUserInfoLookerDialog::~KNUserInfoLookerDialog() { --g_instances; }

int KNUserInfoLookerDialog::Instances() { return g_instances.load(); }

KNUserInfoLookerDialog* KNUserInfoLookerDialog::Open() {
    auto* window = new KNUserInfoLookerDialog(nullptr);
    // On failure the self-delete flag is still false, so the object is deleted here instead.
    if (!window->Create(IDD, CWnd::GetDesktopWindow())) {
        delete window;
        return nullptr;
    }
    // Set only after Create succeeds, so PostNcDestroy deletes the object exactly once, when the
    // window goes. The returned pointer is not valid after that.
    window->m_deleteWhenDestroyed = true;
    window->ShowWindow(SW_SHOW);
    return window;
}

BOOL KNUserInfoLookerDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    form = std::make_unique<KNUILFromViewDialog>(this);
    // The form sits between the divider lines at y 54 and 507, covering y 55 to 505. If Create
    // fails it stays allocated but is never placed or shown.
    if (form->Create(KNUILFromViewDialog::IDD, this)) {
        form->MoveWindow(10, 55, 500, 450, TRUE);
        form->ShowWindow(SW_SHOW);
    }
    // Sizing comes before LayoutControls, which reads the client rectangle. Buttons are created
    // before LoadSkinImages so the collection holds them when the skin is applied through it.
    SetWindowSize(kWidth, kHeight);
    CreateButtons();
    LoadSkinImages();
    LayoutControls();
    return TRUE;
}

void KNUserInfoLookerDialog::CreateButtons() {
    // Each rectangle here only gives a size at the origin; LayoutControls moves the buttons into
    // place.
    m_buttons[MinimizeButton].Create(MinimizeButton, "", CRect(0, 0, 26, 17), "Button_Min_Normal.bmp",
                                     "Button_Min_Hover.bmp", "Button_Min_Down.bmp");
    m_buttons[CloseButton].Create(CloseButton, "", CRect(0, 0, 26, 17), "Button_Close_Normal.bmp",
                                  "Button_Close_Hover.bmp", "Button_Close_Down.bmp");
    m_buttons[UpdateButton].Create(UpdateButton, "更新", CRect(0, 0, 76, 24), "Button_Normal.bmp",
                                   "Button_Hover.bmp", "Button_Down.bmp");
    m_buttons[CloseTextButton].Create(CloseTextButton, "关闭", CRect(0, 0, 76, 24), "Button_Normal.bmp",
                                      "Button_Hover.bmp", "Button_Down.bmp");
    // Cleared first so that running this again does not add the same buttons twice.
    m_buttonCollection.Clear();
    for (auto& button : m_buttons) {
        m_buttonCollection.Add(&button);
    }
    m_buttonCollection.m_pHostWnd = this;
    // Clicks come back to this object's OnButtonClick through the collection's event pointer.
    m_buttonCollection.m_pEvent = this;
}

void KNUserInfoLookerDialog::LoadSkinImages() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    const CString folder = skin->GetSkinDirectory();
    m_frame.Load(folder, "Wnd_Top", 30);
    KNFrameBitmaps::LoadSized(m_tab, folder + "Wnd_Table.bmp", 82, 23);
    m_buttonCollection.ApplySkin(skin);
    m_icon.LoadFromFile(folder + "wndIcon.ico", 0, 0);
}

void KNUserInfoLookerDialog::LayoutControls() {
    CRect client;
    GetClientRect(&client);
    // Both buttons are 26 wide. For a 520-wide client, minimise starts at x 461 and close at x
    // 487, so they sit side by side and end 7 pixels from the right edge.
    m_buttons[MinimizeButton].MoveTo(client.right - 59, client.top + 2);
    m_buttons[CloseButton].MoveTo(client.right - 33, client.top + 2);
    // Fixed positions below the lower divider: the 76-wide buttons span x 345 to 421 and 425 to
    // 501.
    m_buttons[UpdateButton].MoveTo(345, 510);
    m_buttons[CloseTextButton].MoveTo(425, 510);
}

void KNUserInfoLookerDialog::OnButtonClick(int index) {
    switch (index) {
    case MinimizeButton:
        MinimizeWindow();
        break;
    case CloseButton:
    case CloseTextButton:
        // OnCancel may delete this object, so nothing follows the break.
        OnCancel();
        break;
    default:  // "更新" has nothing to update: no profile comes from anywhere
        break;
    }
}

// The window is modeless, so it is destroyed rather than ended like a modal dialog.
void KNUserInfoLookerDialog::OnCancel() { DestroyWindow(); }

void KNUserInfoLookerDialog::PostNcDestroy() {
    KNDialog::PostNcDestroy();
    // The flag is read before the delete. Objects not made by Open keep it false and are never
    // deleted here.
    if (m_deleteWhenDestroyed) {
        delete this;
    }
}

void KNUserInfoLookerDialog::OnPaint() {
    CPaintDC paint(this);
    PaintTo(&paint);
    SetRoundRegion();
}

LRESULT KNUserInfoLookerDialog::OnPrintClient(WPARAM dc, LPARAM flags) {
    // A caller-supplied DC gets the same picture as a normal paint, without reshaping the window
    // region.
    PaintTo(CDC::FromHandle(reinterpret_cast<HDC>(dc)));
    return 0;
}

void KNUserInfoLookerDialog::PaintTo(CDC* target) {
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    Dravo::Drawing::ClientPaintBuffer memory(target, client, RGB(255, 255, 255));

    m_frame.Paint(&memory, client);
    if (m_icon.m_hIcon != nullptr) {
        DrawIconAt(m_icon.m_hIcon, &memory, 10, 3, 24, 24);
    }
    CString title;
    GetWindowText(title);
    DrawTextAt(&memory, title, 40, 8, RGB(255, 255, 255));
    m_buttonCollection.DrawAll(&memory);
    // The two form dividers span x 3 to w minus 6, for example 3 to 514 when the client is 520
    // wide.
    DrawLine(&memory, kFormLine, CPoint(3, 54), CPoint(w - 6, 54));
    DrawLine(&memory, kFormLine, CPoint(3, 507), CPoint(w - 6, 507));
    // The tab bitmap is drawn at the 82 by 23 size it was loaded with, and its label is drawn over
    // it.
    DrawBitmap(&m_tab, &memory, CRect(11, 32, 11 + 82, 32 + 23));
    DrawTextAt(&memory, "个人资料", 28, 38, RGB(0, 0, 0));

}

// Nothing is erased, because PaintTo covers the whole client area; erasing first would only flash
// white.
BOOL KNUserInfoLookerDialog::OnEraseBkgnd(CDC* dc) { return TRUE; }

void KNUserInfoLookerDialog::OnLButtonDown(UINT flags, CPoint point) {
    // A press the collection does not take falls through to the base dialog.
    if (!m_buttonCollection.OnLButtonDown(point)) {
        KNDialog::OnLButtonDown(flags, point);
    }
}

void KNUserInfoLookerDialog::OnLButtonUp(UINT flags, CPoint point) {
    // A click may close the window: nothing of it is touched afterwards.
    const HWND self = GetSafeHwnd();
    m_buttonCollection.OnLButtonUp(point);
    // IsWindow fails once the window is destroyed. The permanent-map check also rejects a handle
    // value that now belongs to another window.
    if (::IsWindow(self) && CWnd::FromHandlePermanent(self) == this) {
        KNDialog::OnLButtonUp(flags, point);
    }
}

void KNUserInfoLookerDialog::OnMouseMove(UINT flags, CPoint point) {
    if (!m_buttonCollection.OnMouseMove(point)) {
        KNDialog::OnMouseMove(flags, point);
    }
}

void KNUserInfoLookerDialog::OnDestroy() {
    CDialog::OnDestroy();
    // Skin images are loaded only in OnInitDialog, so any later window created for this object
    // loads them again.
    m_frame.Release();
    m_tab.DeleteObject();
}

void KNUserInfoLookerDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("tab", "个人资料");
    // Reports whether the frame's top-left piece loaded, which shows whether the skin's frame
    // images were found.
    writer.Add("framed", m_frame.IsLoaded(KNFrameBitmaps::TopLeft));
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
