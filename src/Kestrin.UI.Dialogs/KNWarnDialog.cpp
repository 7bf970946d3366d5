/*
 * Shows a small notice: a framed, caption-less 340 by 150 window with a bordered white content
 * box, an optional 48 by 48 picture, one text panel and minimise, close, OK and cancel buttons.
 * Make creates the window hidden and marks it to free itself, so callers such as
 * ShowFriendRequestRefused set the text, picture, title and OK caption before showing it. Any
 * button but minimise destroys the window, and PostNcDestroy then deletes the object. A press on
 * the picture can open a profile window. WM_PAINT and WM_PRINTCLIENT share one buffered drawing
 * path.
 */
#include "Kestrin.UI.Dialogs/KNWarnDialog.h"

#include "Dravo.Drawing/ClientPaintBuffer.h"
#include "Dravo.Drawing/DrawingHelpers.h"
#include "Kestrin.UI.Dialogs/KNUserInfoLookerDialog.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CProbeWriter.h>

#include <atomic>

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNWarnDialog, CDialog)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, &KNWarnDialog::OnPrintClient)
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Counts live notice objects; constructors raise it and destructors lower it.
std::atomic<int> g_instances{0};

const int kWidth = 340;
const int kHeight = 150;
// The picture box is 48 by 48 (20 to 68 across, 47 to 95 down). It is used for drawing,
// invalidating and hit testing alike.
const CRect kPicture(20, 47, 68, 95);
const COLORREF kContentBorder = RGB(207, 209, 208);

}  // namespace

const char* const KNWarnDialog::kDefaultText = "Vonari用户论坛：bbs.vonari.example";

KNWarnDialog::KNWarnDialog() : KNDialog(IDD, nullptr) {
    ++g_instances;
    // Set before any window exists, so a notice shows this text when SetText is never called.
    m_text.m_text = kDefaultText;
}

KNWarnDialog::~KNWarnDialog() { --g_instances; }

int KNWarnDialog::Instances() { return g_instances.load(); }

KNWarnDialog* KNWarnDialog::Make() {
    auto* notice = new KNWarnDialog();
    // The window is not shown yet; on failure the flag is still false, so the object is deleted
    // here.
    if (!notice->Create(IDD, CWnd::GetDesktopWindow())) {
        delete notice;
        return nullptr;
    }
    notice->m_deleteWhenDestroyed = true;
    return notice;
}

KNWarnDialog* KNWarnDialog::ShowFriendRequestRefused(const CString& name) {
    KNWarnDialog* notice = Make();
    if (notice == nullptr) {
        return nullptr;
    }
    // An empty name leaves only the fixed suffix.
    notice->SetText(name + "拒绝加你为好友");
    notice->SetUserImage("./Skins/Default/UserImage_Chat.gif");
    notice->SetWindowText("好友验证");
    // This must follow Create, because CreateButtons sets the OK caption to 确定 and would overwrite
    // an earlier value.
    notice->SetOkButtonText("再次请求");
    notice->SetPictureOpensProfile(1);
    // Shown last, so the first paint already has every value set above.
    notice->ShowWindow(SW_SHOW);
    return notice;
}

BOOL KNWarnDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowSize(kWidth, kHeight);
    CreateButtons();
    CreateTextPanel();
    LoadSkinImages();
    return TRUE;
}

void KNWarnDialog::CreateButtons() {
    m_buttons[MinimizeButton].Create(MinimizeButton, "", CRect(281, 2, 307, 19), "Button_Min_Normal.bmp",
                                     "Button_Min_Hover.bmp", "Button_Min_Down.bmp");
    m_buttons[CloseButton].Create(CloseButton, "", CRect(308, 2, 334, 19), "Button_Close_Normal.bmp",
                                  "Button_Close_Hover.bmp", "Button_Close_Down.bmp");
    // OK and cancel are 76 wide and sit at y 119 to 143, below the content box, which ends at y
    // 113.
    m_buttons[OkButton].Create(OkButton, "确定", CRect(178, 119, 254, 143), "Button_Normal.bmp",
                               "Button_Hover.bmp", "Button_Down.bmp");
    m_buttons[CancelButton].Create(CancelButton, "取消", CRect(256, 119, 332, 143), "Button_Normal.bmp",
                                   "Button_Hover.bmp", "Button_Down.bmp");
    // Cleared first so that a repeated call does not add duplicates.
    m_buttonCollection.Clear();
    for (auto& button : m_buttons) {
        m_buttonCollection.Add(&button);
    }
    m_buttonCollection.m_pHostWnd = this;
    m_buttonCollection.m_pEvent = this;
}

void KNWarnDialog::CreateTextPanel() {
    m_text.m_index = 0;
    // The single text panel begins at x 80, to the right of the picture box, which ends at x 68.
    m_text.m_rect = CRect(80, 65, 325, 80);
    m_text.m_textColor = RGB(0, 0, 0);
    // Emptied before the one panel is added, for the same reason as the button collection.
    m_panelCollection.m_panels.clear();
    m_panelCollection.Add(&m_text);
    m_panelCollection.m_pHostWnd = this;
}

void KNWarnDialog::LoadSkinImages() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    const CString folder = skin->GetSkinDirectory();
    m_frame.Load(folder, "Wnd_Top", 30);
    m_buttonCollection.ApplySkin(skin);
    m_panelCollection.ApplySkin(skin);
    m_icon.LoadFromFile(folder + "wndIcon.ico", 0, 0);
}

// This works before or after the window exists, because CreateTextPanel does not reset the text.
// With a window, only the panel's rectangle is repainted.
void KNWarnDialog::SetText(const CString& text) {
    m_text.m_text = text;
    if (GetSafeHwnd() != nullptr) {
        InvalidateRect(&m_text.m_rect);
    }
}

void KNWarnDialog::SetOkButtonText(const CString& text) {
    m_buttons[OkButton].m_caption = text;
    if (GetSafeHwnd() != nullptr) {
        InvalidateRect(&m_buttons[OkButton].m_rect);
    }
}

void KNWarnDialog::SetUserImage(const CString& path) {
    // The old image goes first, so a path that fails to load leaves no picture rather than the
    // previous one.
    m_picture.reset();
    LoadGdiplusImage(path, m_picture);
    if (GetSafeHwnd() != nullptr) {
        InvalidateRect(&kPicture);
    }
}

bool KNWarnDialog::HasPicture() const { return Dravo::Drawing::IsImageLoaded(m_picture.get()); }

// This only forwards to the base dialog.
BOOL KNWarnDialog::PreTranslateMessage(MSG* msg) { return KNDialog::PreTranslateMessage(msg); }

void KNWarnDialog::OnButtonClick(int index) {
    switch (index) {
    case MinimizeButton:
        MinimizeWindow();
        break;
    case CloseButton:
    case OkButton:
    case CancelButton:
        // Close, OK and cancel all end in OnCancel, which destroys the window and, for notices
        // from Make, the object too.
        OnCancel();
        break;
    default:
        break;
    }
}

void KNWarnDialog::OnCancel() { DestroyWindow(); }

void KNWarnDialog::PostNcDestroy() {
    KNDialog::PostNcDestroy();
    if (m_deleteWhenDestroyed) {
        delete this;
    }
}

void KNWarnDialog::OnPaint() {
    CPaintDC paint(this);
    PaintTo(&paint);
    SetRoundRegion();
}

LRESULT KNWarnDialog::OnPrintClient(WPARAM dc, LPARAM flags) {
    PaintTo(CDC::FromHandle(reinterpret_cast<HDC>(dc)));
    return 0;
}

void KNWarnDialog::PaintTo(CDC* target) {
    CRect client;
    GetClientRect(&client);
    Dravo::Drawing::ClientPaintBuffer memory(target, client, RGB(255, 255, 255));
    DrawContent(&memory, client);
}

void KNWarnDialog::DrawContent(CDC* dc, const CRect& client) {
    m_frame.Paint(dc, client);
    // The grey fill is 322 by 81 and the white fill 320 by 79, one pixel inside it, leaving a
    // one-pixel border that ends at x 331 and y 113.
    dc->FillSolidRect(9, 32, 322, 81, kContentBorder);
    dc->FillSolidRect(10, 33, 320, 79, RGB(255, 255, 255));
    m_buttonCollection.DrawAll(dc);
    DrawTitle(dc);
    if (HasPicture()) {
        Gdiplus::Graphics graphics(dc->GetSafeHdc());
        // GDI+ scales the image to the 48 by 48 box, whatever its own size.
        graphics.DrawImage(m_picture.get(), kPicture.left, kPicture.top, kPicture.Width(), kPicture.Height());
    }
    // Panels are drawn last, so the text lies above everything else.
    m_panelCollection.DrawAll(dc);
}

void KNWarnDialog::DrawTitle(CDC* dc) {
    if (m_icon.m_hIcon != nullptr) {
        DrawIconAt(m_icon.m_hIcon, dc, 10, 3, 24, 24);
    }
    CString title;
    GetWindowText(title);
    DrawTextAt(dc, title, 40, 5, RGB(255, 255, 255));
}

BOOL KNWarnDialog::OnEraseBkgnd(CDC* dc) { return TRUE; }

bool KNWarnDialog::HitPicture(const CPoint& point) {
    if (!kPicture.PtInRect(point)) {
        return false;
    }
    // Any press inside the box is consumed, even when the value is not 1, so the base dialog never
    // gets it. The returned profile window is not kept, because it frees itself.
    if (pictureOpensProfile == 1) {
        KNUserInfoLookerDialog::Open();
    }
    return true;
}

void KNWarnDialog::OnLButtonDown(UINT flags, CPoint point) {
    // Buttons take a press first, then the picture; only what neither takes reaches the base
    // dialog.
    if (m_buttonCollection.OnLButtonDown(point)) {
        return;
    }
    if (!HitPicture(point)) {
        KNDialog::OnLButtonDown(flags, point);
    }
}

void KNWarnDialog::OnLButtonUp(UINT flags, CPoint point) {
    // Every button but minimise closes the notice, and the object with it.
    const HWND self = GetSafeHwnd();
    m_buttonCollection.OnLButtonUp(point);
    // This reaches the base only if the window survived the button release under the same handle.
    if (::IsWindow(self) && CWnd::FromHandlePermanent(self) == this) {
        KNDialog::OnLButtonUp(flags, point);
    }
}

void KNWarnDialog::OnMouseMove(UINT flags, CPoint point) {
    if (!m_buttonCollection.OnMouseMove(point)) {
        KNDialog::OnMouseMove(flags, point);
    }
}

void KNWarnDialog::OnDestroy() {
    CDialog::OnDestroy();
    // The picture image is kept; only the frame bitmaps are released here.
    m_frame.Release();
}

void KNWarnDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("message", m_text.m_text);
    writer.Add("picture", HasPicture());
    // The raw mode value is reported; only 1 makes a picture press open a profile.
    writer.Add("pictureOpensProfile", pictureOpensProfile);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
