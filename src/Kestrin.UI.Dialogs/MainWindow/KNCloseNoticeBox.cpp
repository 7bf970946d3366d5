#include "Kestrin.UI.Dialogs/MainWindow/KNCloseNoticeBox.h"

#include "Dravo.Drawing/DrawingHelpers.h"
#include "Kestrin.UI.Dialogs/Shared/PopupPlacement.h"
#include "resources/resource.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CDataExchange.h>

using Kestrin::UI::SkinManager;
using Kestrin::UI::Dialogs::KNDialog;
using Kestrin::UI::Dialogs::KNRoundFrameDialog;

IMPLEMENT_DYNAMIC(KNCloseNoticeBox, CDialog)

BEGIN_MESSAGE_MAP(KNCloseNoticeBox, KNRoundFrameDialog)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

KNCloseNoticeBox::KNCloseNoticeBox(CWnd* parent) : KNRoundFrameDialog(IDD, parent) {
}

KNCloseNoticeBox::~KNCloseNoticeBox() = default;

void KNCloseNoticeBox::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CLOSENOTICE_QUIT, m_quitRadio);
    DDX_Check(dx, IDC_CLOSENOTICE_REMEMBER, m_remember);
    DDX_Radio(dx, IDC_CLOSENOTICE_QUIT, m_choice);
}

BOOL KNCloseNoticeBox::OnInitDialog() {
    CDialog::OnInitDialog();
    // Its own taskbar button: the main window may be hidden behind it.
    ModifyStyleEx(0, WS_EX_APPWINDOW);
    // In front of the main window's other pop-ups, as the program's other
    // questions are, while it waits for the answer.
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    LoadSkinPicture(SkinManager::Instance()->GetSkinInfo()->MsgWndBackground, m_background);
    if (m_over != nullptr && ::IsWindow(m_over)) {
        CRect over;
        ::GetWindowRect(m_over, &over);
        CRect self;
        GetWindowRect(&self);
        const CPoint centre = over.CenterPoint();
        const CRect wanted(CPoint(centre.x - self.Width() / 2, centre.y - self.Height() / 2), self.Size());
        const CRect place = Kestrin::UI::Dialogs::KeptOn(Kestrin::UI::Dialogs::WorkAreaOf(m_over), wanted);
        SetWindowPos(nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The question is about that window: it stays in front of it at a
        // click there, which the box leaves free (the window keeps working).
        Kestrin::UI::Dialogs::OwnPopup(*this, m_over);
    }
    return TRUE;
}

void KNCloseNoticeBox::OnSkinChanged() {
    LoadSkinPicture(SkinManager::Instance()->GetSkinInfo()->MsgWndBackground, m_background);
    if (GetSafeHwnd() != nullptr) {
        Invalidate();
    }
}

void KNCloseNoticeBox::DrawBackground(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    if (Dravo::Drawing::IsImageLoaded(m_background.get())) {
        Gdiplus::Graphics graphics(dc->GetSafeHdc());
        graphics.DrawImage(m_background.get(), 0, 0, client.Width() - 1, client.Height() - 1);
    }
    DrawTitle(dc);
}

void KNCloseNoticeBox::DrawTitle(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    DrawTextAt(dc, "Vonari提示", client.left + 10, client.top + 5, RGB(255, 255, 255));
}

HBRUSH KNCloseNoticeBox::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    CDialog::OnCtlColor(dc, wnd, ctlColor);
    // The radio buttons, the check box and the line stand on the picture.
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
}

void KNCloseNoticeBox::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("choice", m_choice);
    writer.Add("remember", m_remember);
}
