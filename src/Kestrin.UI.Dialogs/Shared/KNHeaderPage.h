// A page of the main window's tabs with the light header strip: the child
// window background, the header's buttons over the strip and a list below.
// Builds itself in three steps, paints off screen and lets the header's
// buttons take the mouse first (contact, call-history and call-group pages).
//
// Deriving one: pass IDD and the main window as parent; the base's
// OnInitDialog calls the three steps in order: CreateControls (Create the
// header's buttons into m_buttonCollection, whose host and sink the base has
// made this page, and make the list), LoadSkinImages (LoadPageSkin, then the
// page's own pictures) and LayoutControls. OnButtonClick gets the header's
// clicks. DrawBackground draws the page:
// DrawBackgroundPicture, DrawHeader, then what lies below the strip.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNHeaderPage : public KNDialog, public IKNButtonCollectionEvent {
public:
    KNHeaderPage(UINT templateId, CWnd* parent);
    ~KNHeaderPage() override;

    BOOL OnInitDialog() override;

    SharedGdiplusImage m_background;
    Controls::KNButtonCollection m_buttonCollection;

protected:
    virtual void CreateControls() = 0;
    virtual void LoadSkinImages() = 0;
    virtual void LayoutControls() = 0;
    // The whole page into an off-screen DC.
    virtual void DrawBackground(CDC* dc) = 0;

    // The skin's child window background and the header's button pictures.
    void LoadPageSkin(SkinInfo* skin);
    void DrawBackgroundPicture(CDC* dc);
    // The strip and its buttons over it.
    void DrawHeader(CDC* dc);

    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    // The page never moves.
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
