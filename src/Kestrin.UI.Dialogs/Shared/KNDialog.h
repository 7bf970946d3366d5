// The base of the skinned, caption-less windows: skin colours and font,
// dragging by the top strip, border sizing, a rounded region, Enter and
// Escape swallowed, and the hook the skin registry calls on a skin change.
//
// Deriving a skinned window (take KNRoundFrameDialog, KNHeaderPage,
// FramedDialog or LoginPage instead when one fits: each owns the button
// collection, is its host and sink, and paints off screen; its header says
// what is left to the subclass):
//  1. Derive from KNDialog and from IKNButtonCollectionEvent when the window
//     has drawn buttons; give the class `enum { IDD = IDD_... }` from
//     resource.h, and pass IDD and the parent to KNDialog's constructor. The
//     constructor registers the window for skin changes; nothing to add.
//  2. Buttons: one Controls::KNButton member per button and a
//     KNButtonCollection. In OnInitDialog, Create each button (an index of
//     the class's own enum, caption, size and the skin record's three picture
//     names; the title strip's minimise and close in one CreateTitleButtons,
//     Shared/TitleButtons.h), Add it to the collection, and make this window
//     its host and sink in one HostControls(collection, this);
//     OnButtonClick(index) gets the clicks. Links, boxes and text lines are
//     hosted the same way.
//  3. Skin pictures: load them in one LoadSkinImages (LoadGdiplusImage or
//     LoadSkinPicture of the skin record's paths from
//     SkinManager::Instance()->GetSkinInfo(), then the collection's
//     ApplySkin). Override OnSkinChanged to name the buttons' pictures again
//     (KNButton::SetImages), call LoadSkinImages and Invalidate; a window not
//     yet made returns at once.
//  4. Placement: OnInitDialog sizes the window (SetWindowSize) and lays out
//     its buttons (KNButton::MoveTo or SetRect) in one LayoutControls; a
//     pop-up is placed beside the window it answers when it is shown
//     (Shared/PopupPlacement.h), never at a fixed screen point.
//  5. Painting and the mouse: paint off screen (ClientPaintBuffer), draw the
//     collection with DrawAll, and offer presses, releases and moves to the
//     collection before calling this class's handlers, which drag the window.
#pragma once

#include "Dravo.UI/DRProbeHost.h"
#include "skin/ISkinChangeListener.h"

#include <afx/CBrush.h>
#include <afx/CDialog.h>
#include <afx/CFont.h>
#include <afx/CSize.h>
#include <afx/CString.h>

#include <functional>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNDialog : public CDialog, public Dravo::UI::DRProbeHost, public ISkinChangeListener {
public:
    KNDialog(UINT templateId, CWnd* parent);
    ~KNDialog() override;

    // Enter and Escape never reach a skinned window or its controls.
    BOOL PreTranslateMessage(MSG* msg) override;
    // A double-click on the window itself that its own map does not take is
    // a press, like the first of the two clicks, so its drawn buttons and
    // boxes see every click.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // TRUE without the framework's own initialisation; windows that need it
    // call CDialog::OnInitDialog themselves.
    BOOL OnInitDialog() override;

    virtual void FillTitle(CDC* dc, const CRect& rect);
    // Fills and frames the rectangle, leaving it deflated by 2.
    virtual void DrawFrame(CDC* dc, CRect* rect);
    virtual void MakeShadow();
    // Clips the window to its client rectangle with 5 x 5 rounded corners;
    // does nothing while the size is the one it clipped last, so windows can
    // call it after every paint.
    virtual void SetRoundRegion();
    // Called by the registry after a skin change; windows reload their images.
    void OnSkinChanged() override;

    // Same top-left corner, new size, repainted.
    void SetWindowSize(int cx, int cy);
    // Fills the work area the system reports (the taskbar left free).
    void MaximizeToWorkArea();
    void MinimizeWindow() { ShowWindow(SW_MINIMIZE); }
    void HideWindow() { ShowWindow(SW_HIDE); }
    // The window text at (left + 10, top + 5) in the skin's title colour.
    void DrawCaption(CDC* dc, const CRect& rect);

    // The probe lists the windowless controls of the window.
    void PublishProbeState(CProbeWriter& writer) override;

    bool IsDragging() const { return m_dragging; }

    COLORREF m_frameColor = 0x926300;
    COLORREF m_backgroundColor = 0xF1F2F0;
    COLORREF m_innerFrameColor = 0xC18F2B;
    CBrush m_frameBrush;
    CBrush m_innerFrameBrush;
    int m_titleHeight = 26;
    CFont m_font;
    bool m_dragging = false;
    CPoint m_dragAnchor;
    CString m_appDirectory;
    bool m_dragDisabled = false;

    // Handlers that windows with maps of their own call when no control took
    // the event.
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    // The second of two quick clicks comes as a double-click: handed to the
    // window's own press handling, so that it is a click like the first.
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);

protected:
    // This window draws, repaints and holds the mouse for a collection of
    // drawn controls (buttons, links, boxes, text lines) ...
    template <class Collection>
    void HostControls(Collection& controls) {
        controls.m_pHostWnd = this;
    }
    // ... and, for controls that click, the sink hears of the clicks.
    template <class Collection, class Sink>
    void HostControls(Collection& controls, Sink* sink) {
        controls.m_pHostWnd = this;
        controls.m_pEvent = sink;
    }

    DECLARE_MESSAGE_MAP()

private:
    // The system is asked to say when the pointer leaves the window.
    void WatchForPointerLeaving(LPARAM point);
    // The pointer is over the window no more: no control of it stays hovered.
    void PointerLeft();

    CSize m_regionSize{-1, -1};
    bool m_watchingPointer = false;
    bool m_tellingPointerLeft = false;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
