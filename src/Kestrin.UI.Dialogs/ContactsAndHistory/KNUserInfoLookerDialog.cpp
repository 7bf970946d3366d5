/*
 * A framed profile window that counts its live objects and hosts the scrolling form as a child
 * dialog, with a tab and two separator lines drawn around it. Open builds one with no parent
 * through CreateSelfDeleting and shows it. OnInitDialog then creates the form, sizes the window,
 * creates the four buttons, loads the frame and tab bitmaps and places the buttons. The buttons
 * must exist before LayoutControls moves them. OnButtonClick maps the button indexes to minimising
 * and closing.
 */
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNUserInfoLookerDialog.h"

#include "Dravo.Drawing/DrawingHelpers.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CProbeWriter.h>

#include <atomic>

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNUserInfoLookerDialog, FramedDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// It is raised in the constructor and lowered in the destructor, so Instances counts the objects
// alive now.
std::atomic<int> g_instances{0};

const int kWidth = 520;
const int kHeight = 540;
const COLORREF kFormLine = RGB(206, 207, 209);

}  // namespace

KNUserInfoLookerDialog::KNUserInfoLookerDialog(CWnd* parent) : FramedDialog(IDD, parent) { ++g_instances; }

KNUserInfoLookerDialog::~KNUserInfoLookerDialog() { --g_instances; }

int KNUserInfoLookerDialog::Instances() { return g_instances.load(); }

KNUserInfoLookerDialog* KNUserInfoLookerDialog::Open() {
    // The result is null when creation fails, and then nothing is shown.
    KNUserInfoLookerDialog* window = CreateSelfDeleting(new KNUserInfoLookerDialog(nullptr));
    if (window != nullptr) {
        window->ShowWindow(SW_SHOW);
    }
    return window;
}

BOOL KNUserInfoLookerDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    form = std::make_unique<KNUILFromViewDialog>(this);
    if (form->Create(KNUILFromViewDialog::IDD, this)) {
        // The form fills the band between the separator lines drawn at y 54 and 507. It starts at
        // y 55 and is 450 pixels tall, so it ends at 505, above the buttons at y 510.
        form->MoveWindow(10, 55, 500, 450, TRUE);
        form->ShowWindow(SW_SHOW);
    }
    // The window is sized before LayoutControls, which places the minimise and close buttons from
    // the client rectangle's right edge.
    SetWindowSize(kWidth, kHeight);
    CreateButtons();
    LoadSkinImages();
    LayoutControls();
    return TRUE;
}

void KNUserInfoLookerDialog::CreateButtons() {
    FramedDialog::CreateButtons(CRect(0, 0, 26, 17), CRect(0, 0, 26, 17), "更新", CRect(0, 0, 76, 24), "关闭",
                                CRect(0, 0, 76, 24));
}

void KNUserInfoLookerDialog::LoadSkinImages() {
    LoadFrame();
    KNFrameBitmaps::LoadSized(m_tab, SkinManager::Instance()->GetSkinInfo()->GetSkinDirectory() + "Wnd_Table.bmp",
                              82, 23);
}

void KNUserInfoLookerDialog::LayoutControls() {
    CRect client;
    GetClientRect(&client);
    m_buttons[MinimizeButton].MoveTo(client.right - 59, client.top + 2);
    m_buttons[CloseButton].MoveTo(client.right - 33, client.top + 2);
    m_buttons[UpdateButton].MoveTo(345, 510);
    m_buttons[CloseTextButton].MoveTo(425, 510);
}

void KNUserInfoLookerDialog::OnButtonClick(int index) {
    switch (index) {
    case MinimizeButton:
        MinimizeWindow();
        break;
    case CloseButton:
    // The title-bar close button and the 关闭 button both cancel.
    case CloseTextButton:
        OnCancel();
        break;
    default:  // "更新" has nothing to update: no profile comes from anywhere
        break;
    }
}

void KNUserInfoLookerDialog::DrawContent(CDC* dc, const CRect& client) {
    const int w = client.Width();
    DrawTitle(dc, 8);
    m_buttonCollection.DrawAll(dc);
    DrawLine(dc, kFormLine, CPoint(3, 54), CPoint(w - 6, 54));
    DrawLine(dc, kFormLine, CPoint(3, 507), CPoint(w - 6, 507));
    DrawBitmap(&m_tab, dc, CRect(11, 32, 11 + 82, 32 + 23));
    DrawTextAt(dc, "个人资料", 28, 38, RGB(0, 0, 0));
}

void KNUserInfoLookerDialog::OnDestroy() {
    // The tab bitmap is released after the base class has handled the destruction.
    FramedDialog::OnDestroy();
    m_tab.DeleteObject();
}

void KNUserInfoLookerDialog::PublishProbeState(CProbeWriter& writer) {
    FramedDialog::PublishProbeState(writer);
    writer.Add("tab", "个人资料");
    // framed reports whether the frame's top-left piece loaded.
    writer.Add("framed", m_frame.IsLoaded(KNFrameBitmaps::TopLeft));
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
