// The profile window: a framed, caption-less window with the tab "个人资料",
// minimise and close buttons, "更新" and "关闭", and the scrolling form.
// Made on demand; it frees itself when its window is gone, so the one who
// opens it keeps no pointer.
#pragma once

#include "Dravo.Drawing/DRIcon.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Dialogs/KNDialog.h"
#include "Kestrin.UI.Dialogs/KNFrameBitmaps.h"
#include "Kestrin.UI.Dialogs/KNUILFromViewDialog.h"

#include <afx/CBitmap.h>

#include <memory>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNUserInfoLookerDialog : public KNDialog, public IKNButtonCollectionEvent {
public:
    enum { IDD = 106 };
    enum ButtonIndex { MinimizeButton = 0, CloseButton = 1, UpdateButton = 2, CloseTextButton = 3 };

    explicit KNUserInfoLookerDialog(CWnd* parent);
    ~KNUserInfoLookerDialog() override;

    // A new profile window, created from its template as an unowned window
    // and shown; it deletes itself once its window is destroyed. Null when
    // the window could not be made.
    static KNUserInfoLookerDialog* Open();
    // Profile windows whose objects exist now.
    static int Instances();

    BOOL OnInitDialog() override;
    void OnButtonClick(int index) override;
    // Closing destroys the window.
    void OnCancel() override;
    void PostNcDestroy() override;
    void PublishProbeState(CProbeWriter& writer) override;

    KNUILFromViewDialog* GetForm() const { return form.get(); }

    std::unique_ptr<KNUILFromViewDialog> form;

protected:
    void CreateButtons();
    void LoadSkinImages();
    void LayoutControls();

    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM dc, LPARAM flags);
    // The whole client area, drawn off screen and copied to the target.
    void PaintTo(CDC* target);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    KNFrameBitmaps m_frame;
    CBitmap m_tab;
    Controls::KNButton m_buttons[4];
    Controls::KNButtonCollection m_buttonCollection;
    Dravo::Drawing::DRIcon m_icon;
    bool m_deleteWhenDestroyed = false;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
