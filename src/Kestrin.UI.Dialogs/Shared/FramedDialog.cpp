/*
 * Base for framed dialogs. It draws a skinned frame and a title, hosts four image buttons
 * (minimise, close and two with captions) and offers mouse input to them before KNDialog. Both
 * WM_PAINT and WM_PRINTCLIENT paint through PaintTo, which draws the frame, then the subclass's
 * DrawContent, into a buffer. Cancel destroys the window, and with m_deleteWhenDestroyed set the
 * object deletes itself after its last message.
 */
#include "Kestrin.UI.Dialogs/Shared/FramedDialog.h"

#include "Dravo.Drawing/ClientPaintBuffer.h"
#include "Dravo.Drawing/DrawingHelpers.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CWndLife.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(FramedDialog, CDialog)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, &FramedDialog::OnPrintClient)
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void FramedDialog::OnCancel() { DestroyWindow(); }

void FramedDialog::PostNcDestroy() {
    KNDialog::PostNcDestroy();
    // The base's cleanup runs first; after the delete, nothing of this object may be touched.
    if (m_deleteWhenDestroyed) {
        delete this;
    }
}

void FramedDialog::CreateButtons(const CRect& minimise, const CRect& close, const char* firstCaption,
                                 const CRect& first, const char* secondCaption, const CRect& second) {
    m_buttons[0].Create(0, "", minimise, "Button_Min_Normal.bmp", "Button_Min_Hover.bmp", "Button_Min_Down.bmp");
    m_buttons[1].Create(1, "", close, "Button_Close_Normal.bmp", "Button_Close_Hover.bmp",
                        "Button_Close_Down.bmp");
    m_buttons[2].Create(2, firstCaption, first, "Button_Normal.bmp", "Button_Hover.bmp", "Button_Down.bmp");
    m_buttons[3].Create(3, secondCaption, second, "Button_Normal.bmp", "Button_Hover.bmp", "Button_Down.bmp");
    // Clearing first keeps a second call from adding the buttons twice.
    m_buttonCollection.Clear();
    for (auto& button : m_buttons) {
        m_buttonCollection.Add(&button);
    }
}

void FramedDialog::LoadFrame() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    const CString folder = skin->GetSkinDirectory();
    m_frame.Load(folder, "Wnd_Top", 30);
    m_buttonCollection.ApplySkin(skin);
    m_icon.LoadFromFile(folder + "wndIcon.ico", 0, 0);
}

void FramedDialog::DrawTitle(CDC* dc, int textTop) {
    // Without an icon file no icon is drawn, and the title is still placed at x 40.
    if (m_icon.m_hIcon != nullptr) {
        DrawIconAt(m_icon.m_hIcon.get(), dc, 10, 3, 24, 24);
    }
    CString title;
    GetWindowText(title);
    DrawTextAt(dc, title, 40, textTop, RGB(255, 255, 255));
}

void FramedDialog::OnPaint() {
    CPaintDC paint(this);
    PaintTo(&paint);
    SetRoundRegion();
}

LRESULT FramedDialog::OnPrintClient(WPARAM dc, LPARAM flags) {
    // For WM_PRINTCLIENT, wParam carries the device context to draw into.
    PaintTo(CDC::FromHandle(reinterpret_cast<HDC>(dc)));
    return 0;
}

void FramedDialog::PaintTo(CDC* target) {
    CRect client;
    GetClientRect(&client);
    Dravo::Drawing::ClientPaintBuffer memory(target, client, RGB(255, 255, 255));
    m_frame.Paint(&memory, client);
    DrawContent(&memory, client);
}

BOOL FramedDialog::OnEraseBkgnd(CDC* dc) { return TRUE; }

void FramedDialog::OnLButtonDown(UINT flags, CPoint point) {
    if (!m_buttonCollection.OnLButtonDown(point)) {
        KNDialog::OnLButtonDown(flags, point);
    }
}

void FramedDialog::OnLButtonUp(UINT flags, CPoint point) {
    // A click may close the window, and the object with it: nothing of it
    // is touched afterwards.
    const CWndLife life(this);
    m_buttonCollection.OnLButtonUp(point);
    // The base handler runs only if the window survived the button's click.
    if (life.IsAlive()) {
        KNDialog::OnLButtonUp(flags, point);
    }
}

void FramedDialog::OnMouseMove(UINT flags, CPoint point) {
    if (!m_buttonCollection.OnMouseMove(point)) {
        KNDialog::OnMouseMove(flags, point);
    }
}

void FramedDialog::OnDestroy() {
    CDialog::OnDestroy();
    // The frame's images are released after the base's OnDestroy.
    m_frame.Release();
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
