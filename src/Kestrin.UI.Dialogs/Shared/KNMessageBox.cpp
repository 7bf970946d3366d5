/*
 * A reusable notice box. Setup sizes it, makes its close, OK and Cancel buttons and two text
 * lines, and loads the skin; ShowMessage and ShowSecondLine then fill and centre the lines. It
 * paints off screen and offers the mouse to its buttons before the base's dragging. Close hides
 * the box rather than destroying it, and m_twoButtons decides whether Cancel shows, whether Enter
 * clicks OK and whether OK logs the owner out.
 */
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"

#include "Dravo.Drawing/ClientPaintBuffer.h"
#include "Dravo.Drawing/DrawImageNineGrid.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CWndLife.h>
#include <afx/HandleOwners.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNMessageBox, CDialog)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, &KNMessageBox::OnPrintClient)
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_DESTROY()
    ON_WM_ACTIVATE()
END_MESSAGE_MAP()

namespace {

// The size of the normal-state picture, GDI+ or bitmap, falling back to the button's own width and
// height when no picture is loaded.
CSize ImageSize(const Controls::KNButton& button) {
    const Dravo::Drawing::DRBitmap& normal = button.m_normalBitmap;
    if (normal.IsGdiplus() && normal.IsLoaded()) {
        return CSize(static_cast<int>(normal.Image()->GetWidth()), static_cast<int>(normal.Image()->GetHeight()));
    }
    if (!normal.IsGdiplus() && normal.IsLoaded()) {
        return CSize(normal.m_width, normal.m_height);
    }
    return CSize(button.m_width, button.m_height);
}

void PlaceAt(Controls::KNButton& button, int x, int y) {
    const CSize size = ImageSize(button);
    button.m_rect = CRect(x, y, x + size.cx, y + size.cy);
}

}  // namespace

KNMessageBox::KNMessageBox(CWnd* parent) : KNDialog(IDD, parent) {
    m_font.CreateFont(10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "宋体");
}

KNMessageBox::~KNMessageBox() = default;

BOOL KNMessageBox::OnInitDialog() {
    CDialog::OnInitDialog();
    // Kept above other windows without taking activation, then centred.
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CenterWindow();
    return TRUE;
}

BOOL KNMessageBox::PreTranslateMessage(MSG* msg) {
    // Enter clicks OK only in the one-button form while the box is shown; otherwise the base
    // swallows it.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_twoButtons == 0 && IsWindowVisible()) {
        OnButtonClick(OkButton);
        return TRUE;
    }
    return KNDialog::PreTranslateMessage(msg);
}

// Setup can run again on the same box: both collections are emptied first, so no button or line is
// added twice.
void KNMessageBox::Setup(int width, int height, int withButtons) {
    SetWindowSize(width, height);
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();

    m_buttons[CloseButton].Create(CloseButton, "", CRect(0, 0, 25, 18), skin->WndTopBtnExitDefaultImage,
                                  skin->WndTopBtnExitOverImage, skin->WndTopBtnExitDownImage);
    m_buttons[OkButton].Create(OkButton, "确定", CRect(0, 0, 69, 24), skin->WndBtnNormalDefaultImage,
                               skin->WndBtnNormalOverImage, skin->WndBtnNormalDownImage);
    m_buttons[CancelButton].Create(CancelButton, "取消", CRect(0, 0, 69, 24), skin->WndBtnNormalDefaultImage,
                                   skin->WndBtnNormalOverImage, skin->WndBtnNormalDownImage);
    m_buttonCollection.Clear();
    for (auto& b : m_buttons) {
        m_buttonCollection.Add(&b);
    }
    HostControls(m_buttonCollection, this);

    m_panelCollection.m_panels.clear();
    for (int i = 0; i < 2; ++i) {
        m_panels[i].m_text.Empty();
        m_panels[i].m_rect = CRect(0, 0, 250, 20);
        m_panels[i].m_textColor = RGB(0, 0, 0);
        m_panels[i].m_pFont = &m_font;
        m_panelCollection.Add(&m_panels[i]);
    }
    HostControls(m_panelCollection);

    LoadSkinPicture(skin->MsgWndBackground, m_background);
    m_buttonCollection.ApplySkin(skin);
    m_panelCollection.ApplySkin(skin);

    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    // With W = 300 the 25-pixel close button spans 274 to 299, one pixel short of the right edge.
    m_buttons[CloseButton].MoveTo(W - 26, 0);
    // OK is centred for a 69-pixel picture: with W = 300 and H = 150 it sits at (115, 100).
    PlaceAt(m_buttons[OkButton], W / 2 - 35, 2 * (H / 3));
    // Cancel stays hidden until LayoutTwoButtons gives it a rectangle.
    m_buttons[CancelButton].Hide();
    // Nonzero shows Cancel; 1 also makes OK log the owner out.
    m_twoButtons = withButtons;
}

void KNMessageBox::ShowMessage(CString text) {
    // Measuring and moving the lines belongs on the box's own thread.
    if (!ASSERT_WND_THREAD(this)) {
        return;
    }
    m_panels[0].m_text = text;
    m_panels[1].m_text.Empty();
    LayoutLines(0);
}

void KNMessageBox::ShowSecondLine(CString text) {
    if (!ASSERT_WND_THREAD(this)) {
        return;
    }
    m_panels[1].m_text = text;
    LayoutLines(5);
}

void KNMessageBox::LayoutLines(int shift) {
    if (GetSafeHwnd() == nullptr) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    SIZE first{}, second{};
    {
        CClientDC dc(this);
        HDC h = dc.GetSafeHdc();
        afx::ScopedSelect font(h, SkinManager::Instance()->GetSkinInfo()->UIFont.GetSafeHandle());
        GetTextExtentPoint32A(h, m_panels[0].m_text, m_panels[0].m_text.GetLength(), &first);
        GetTextExtentPoint32A(h, m_panels[1].m_text, m_panels[1].m_text.GetLength(), &second);
        // An empty second line still takes the font's height, so its place below the first is
        // still set.
        if (m_panels[1].m_text.IsEmpty()) {
            TEXTMETRICA tm{};
            GetTextMetricsA(h, &tm);
            second.cy = tm.tmHeight;
        }
    }
    m_panels[0].MoveTo(W / 2 - first.cx / 2 + shift, H / 3 - 5);
    m_panels[1].MoveTo(W / 2 - second.cx / 2 + shift, H / 3 + second.cy);
    if (m_twoButtons != 0) {
        LayoutTwoButtons();
    }
    Invalidate();
}

// With 69-pixel pictures, OK spans W/2-70 to W/2-1 and Cancel W/2+2 to W/2+71, leaving 3 pixels
// between them.
void KNMessageBox::LayoutTwoButtons() {
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    // Giving Cancel a rectangle again is what shows it.
    PlaceAt(m_buttons[OkButton], W / 2 - 70, 2 * (H / 3));
    PlaceAt(m_buttons[CancelButton], W / 2 + 2, 2 * (H / 3));
}

void KNMessageBox::OnButtonClick(int index) {
    switch (index) {
    case CloseButton:
    case CancelButton:
        Close();
        break;
    case OkButton:
        // A box without an owner has no one to log out: it only closes.
        if (m_twoButtons == 1 && m_pOwner != nullptr) {
            m_pOwner->Logout();
        }
        Close();
        break;
    default:
        break;
    }
}

void KNMessageBox::GiveKeysBackOnClose(const KeysPlace& place) {
    // Shown again over itself, it keeps the place it took them from first.
    if (place.Front() == GetSafeHwnd()) return;
    // The place the keys return to, recorded together with the flag that Close checks.
    m_keysBefore = place;
    m_givesKeysBack = true;
}

void KNMessageBox::Close() {
    // Hiding it hands the keys to its owner, whose control may not be the
    // one they came from, nor reach the display.
    const bool giveBack = m_givesKeysBack && ::GetActiveWindow() == GetSafeHwnd();
    // Read before hiding, since hiding makes another window active; cleared so that a later Close
    // gives nothing back unless the place is recorded again.
    m_givesKeysBack = false;
    ShowWindow(SW_HIDE);
    if (giveBack) m_keysBefore.PutBack();
}

void KNMessageBox::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    KNDialog::OnActivate(state, other, minimized);
    // Once another window takes activation, the keys are no longer this box's to give back.
    if (state == WA_INACTIVE) m_givesKeysBack = false;
}

void KNMessageBox::OnSkinChanged() {
    LoadSkinPicture(SkinManager::Instance()->GetSkinInfo()->MsgWndBackground, m_background);
    Invalidate();
}

void KNMessageBox::OnPaint() {
    CPaintDC paint(this);
    Paint(&paint);
    SetRoundRegion();
}

LRESULT KNMessageBox::OnPrintClient(WPARAM wParam, LPARAM) {
    // WM_PRINTCLIENT passes the target DC in wParam, and the box draws into it as it does on
    // screen.
    Paint(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
    return 0;
}

void KNMessageBox::Paint(CDC* target) {
    CRect client;
    GetClientRect(&client);
    Dravo::Drawing::ClientPaintBuffer memory(target, client, RGB(255, 255, 255));
    memory.SetBkMode(TRANSPARENT);
    // The background fills the client rectangle less its last column and row.
    DrawImageNineGrid(memory.GetSafeHdc(), m_background.get(), 10, 300, 25, 135,
                      CRect(0, 0, client.Width() - 1, client.Height() - 1));
    DrawCaption(&memory, client);
    // The two-button layout is redone on every paint, so it follows any change of size.
    if (m_twoButtons != 0) {
        LayoutTwoButtons();
    }
    m_buttonCollection.DrawAll(&memory);
    m_panelCollection.DrawAll(&memory);
}

BOOL KNMessageBox::OnEraseBkgnd(CDC* dc) { return TRUE; }

void KNMessageBox::OnMouseMove(UINT flags, CPoint point) {
    // A move that no button took goes to KNDialog, which drags the box while the button is held.
    if (!m_buttonCollection.OnMouseMove(point)) {
        KNDialog::OnMouseMove(flags, point);
    }
}

void KNMessageBox::OnLButtonDown(UINT flags, CPoint point) {
    if (!m_buttonCollection.OnLButtonDown(point)) {
        KNDialog::OnLButtonDown(flags, point);
    }
}

void KNMessageBox::OnLButtonUp(UINT flags, CPoint point) {
    // Both always see the release, so a button press ends, and KNDialog releases capture and ends
    // any drag.
    m_buttonCollection.OnLButtonUp(point);
    KNDialog::OnLButtonUp(flags, point);
}

void KNMessageBox::OnDestroy() { CDialog::OnDestroy(); }

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
