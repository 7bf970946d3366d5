/*
 * Builds and drives the small framed notice. Each constructor counts a live object and sets the
 * default line. OnInitDialog sizes the window, then creates the buttons, the text panel and the
 * skin in that order. Each setter stores its value and, once a window exists, repaints just the
 * area it changed. Drawing puts a bordered white content box, the buttons, the title, an optional
 * picture and the text over the frame. A press goes to the buttons, then the picture, then the
 * base dialog.
 */
#include "Kestrin.UI.Dialogs/Shared/KNWarnDialog.h"

#include "Dravo.Drawing/DrawingHelpers.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNUserInfoLookerDialog.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CProbeWriter.h>

#include <atomic>

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNWarnDialog, FramedDialog)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// Raised by each constructor and lowered by each destructor, whatever thread they run on.
std::atomic<int> g_instances{0};

const int kWidth = 340;
const int kHeight = 150;
// 48 by 48 pixels: 68 - 20 across and 95 - 47 down; the text panel starts to its right, at x 80.
const CRect kPicture(20, 47, 68, 95);
const COLORREF kContentBorder = RGB(207, 209, 208);

}  // namespace

const char* const KNWarnDialog::kDefaultText = "Vonari用户论坛：bbs.vonari.example";

KNWarnDialog::KNWarnDialog() : FramedDialog(IDD, nullptr) {
    ++g_instances;
    m_text.m_text = kDefaultText;
}

KNWarnDialog::~KNWarnDialog() { --g_instances; }

int KNWarnDialog::Instances() { return g_instances.load(); }

KNWarnDialog* KNWarnDialog::Make() { return CreateSelfDeleting(new KNWarnDialog()); }

KNWarnDialog* KNWarnDialog::ShowFriendRequestRefused(const CString& name) {
    KNWarnDialog* notice = Make();
    // Nothing to fill when the window could not be made, so the caller gets null too.
    if (notice == nullptr) {
        return nullptr;
    }
    notice->SetText(name + "拒绝加你为好友");
    notice->SetUserImage("./Skins/Default/UserImage_Chat.gif");
    notice->SetWindowText("好友验证");
    notice->SetOkButtonText("再次请求");
    notice->SetPictureOpensProfile(1);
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
    FramedDialog::CreateButtons(CRect(281, 2, 307, 19), CRect(308, 2, 334, 19), "确定", CRect(178, 119, 254, 143),
                                "取消", CRect(256, 119, 332, 143));
}

void KNWarnDialog::CreateTextPanel() {
    m_text.m_index = 0;
    m_text.m_rect = CRect(80, 65, 325, 80);
    m_text.m_textColor = RGB(0, 0, 0);
    // Emptied first so that a second call does not add the same panel twice.
    m_panelCollection.m_panels.clear();
    m_panelCollection.Add(&m_text);
    HostControls(m_panelCollection);
}

void KNWarnDialog::LoadSkinImages() {
    LoadFrame();
    m_panelCollection.ApplySkin(SkinManager::Instance()->GetSkinInfo());
}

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
    // Dropped before loading, so a path that fails to load leaves no earlier picture behind.
    m_picture.reset();
    LoadGdiplusImage(path, m_picture);
    if (GetSafeHwnd() != nullptr) {
        InvalidateRect(&kPicture);
    }
}

bool KNWarnDialog::HasPicture() const { return Dravo::Drawing::IsImageLoaded(m_picture.get()); }

BOOL KNWarnDialog::PreTranslateMessage(MSG* msg) { return KNDialog::PreTranslateMessage(msg); }

void KNWarnDialog::OnButtonClick(int index) {
    switch (index) {
    case MinimizeButton:
        MinimizeWindow();
        break;
    case CloseButton:
    case OkButton:
    case CancelButton:
        OnCancel();
        break;
    default:
        break;
    }
}

void KNWarnDialog::DrawContent(CDC* dc, const CRect& client) {
    // A 322 x 81 grey rectangle under a 320 x 79 white one, offset by one pixel, leaves a
    // one-pixel border round the content box.
    dc->FillSolidRect(9, 32, 322, 81, kContentBorder);
    dc->FillSolidRect(10, 33, 320, 79, RGB(255, 255, 255));
    m_buttonCollection.DrawAll(dc);
    DrawTitle(dc, 5);
    if (HasPicture()) {
        Gdiplus::Graphics graphics(dc->GetSafeHdc());
        graphics.DrawImage(m_picture.get(), kPicture.left, kPicture.top, kPicture.Width(), kPicture.Height());
    }
    m_panelCollection.DrawAll(dc);
}

bool KNWarnDialog::HitPicture(const CPoint& point) {
    if (!kPicture.PtInRect(point)) {
        return false;
    }
    // Only 1 opens the profile; any press inside the picture is taken either way, so it never
    // reaches the base dialog's handling.
    if (pictureOpensProfile == 1) {
        KNUserInfoLookerDialog::Open();
    }
    return true;
}

void KNWarnDialog::OnLButtonDown(UINT flags, CPoint point) {
    if (m_buttonCollection.OnLButtonDown(point)) {
        return;
    }
    if (!HitPicture(point)) {
        KNDialog::OnLButtonDown(flags, point);
    }
}

void KNWarnDialog::PublishProbeState(CProbeWriter& writer) {
    FramedDialog::PublishProbeState(writer);
    writer.Add("message", m_text.m_text);
    writer.Add("picture", HasPicture());
    writer.Add("pictureOpensProfile", pictureOpensProfile);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
