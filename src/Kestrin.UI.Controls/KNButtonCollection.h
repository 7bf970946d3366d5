// A window's buttons: skin, drawing, hit testing, hover and press tracking,
// and the click on release. The buttons belong to the window.
#pragma once

#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/PressOnce.h"

#include <afx/CWnd.h>

#include "Dravo.UI/DRProbeHost.h"

#include <vector>

// In the message map of a window whose buttons are drawn by a collection:
// the second of two quick clicks comes as a double-click and is pressed like
// the first, by the window's own press handler.
#define ON_WM_LBUTTONDBLCLK_AS_PRESS() AFX_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDown)

namespace Kestrin {
namespace UI {
class SkinInfo;
namespace Controls {

class KNButtonCollection : public Dravo::UI::IDRProbeSource {
public:
    KNButtonCollection() = default;
    virtual ~KNButtonCollection() { Clear(); }
    KNButtonCollection(const KNButtonCollection&) = delete;
    KNButtonCollection& operator=(const KNButtonCollection&) = delete;

    void Add(KNButton* button) { m_buttons.push_back(button); }
    // Pictures from the skin folder, the skin's caption colours and font.
    void ApplySkin(SkinInfo* skin);
    // The same in two steps, for a window that decodes its pictures later:
    // the colours and font, then the pictures from the folder.
    void ApplySkinColours(SkinInfo* skin);
    void LoadPictures(const CString& folder);
    void DrawAll(CDC* dc);
    void PublishProbe(CProbeWriter& writer) const override;
    // The first button, in the order added, whose rectangle holds the point.
    KNButton* HitTest(const CPoint& point);
    // True when a button is under the point (hover look, repaint).
    bool OnMouseMove(const CPoint& point);
    // The window's button-down: the button under the point becomes pressed,
    // and the window holds the mouse until the release.
    bool OnLButtonDown(const CPoint& point);
    // A click is reported only when the button went down and up on it; a
    // press let go anywhere else ends drawn up.
    void OnLButtonUp(const CPoint& point);
    // Forgets every button, and with them the hot, pressed and selected ones.
    void Clear();

    KNButton* m_hotButton = nullptr;
    KNButton* m_pressedButton = nullptr;
    KNButton* m_selectedButton = nullptr;
    IKNButtonCollectionEvent* m_pEvent = nullptr;
    CWnd* m_pHostWnd = nullptr;
    std::vector<KNButton*> m_buttons;
    // For buttons that ask the service or open a page: a double-click on one
    // is one click (a dial key's double-click is two presses).
    bool m_oneClickPerDoubleClick = false;

private:
    PressOnce m_pressOnce;
    Dravo::UI::DRProbeLink m_probe{this};
    // The mouse was taken at a press, to be given back at its release.
    bool m_holdsMouse = false;
    void Invalidate(const CRect& rect);
    void ReleaseMouse();
    void ForgetUnclickedPress();
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
