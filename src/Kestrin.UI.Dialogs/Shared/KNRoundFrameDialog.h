// A caption-less pop-up with rounded corners: painted off screen on white,
// its region set after every paint, its buttons offered the mouse before the
// window is dragged by its top strip (the incoming-call window, the contact
// editor, the member picker, the system messages, the close-notice box).
//
// Deriving one: pass IDD and the parent; Create the buttons into the base's
// m_buttonCollection in OnInitDialog (the base has made this window their
// host and sink) and override OnButtonClick for their clicks; implement
// DrawBackground to draw the whole window (the base paints it off
// screen on white, sets the rounded region and draws nothing itself, so
// draw m_buttonCollection there too); load pictures in LoadSkinImages and
// follow skin changes in OnSkinChanged (KNDialog.h says how).
#pragma once

#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNRoundFrameDialog : public KNDialog, public IKNButtonCollectionEvent {
public:
    KNRoundFrameDialog(UINT templateId, CWnd* parent);
    ~KNRoundFrameDialog() override;

    Controls::KNButtonCollection m_buttonCollection;

protected:
    // The whole window into the off-screen picture.
    virtual void DrawBackground(CDC* dc) = 0;

    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
