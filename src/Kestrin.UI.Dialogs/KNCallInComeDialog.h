// The small top-most window that announces an incoming call. The host fills
// it with the caller and shows it; its answer and decline buttons stand on
// this window.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Dialogs/KNDialog.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNMainDialog;

class KNCallInComeDialog : public KNDialog, public IKNButtonCollectionEvent {
public:
    enum { IDD = 166 };

    explicit KNCallInComeDialog(CWnd* parent = nullptr);
    ~KNCallInComeDialog() override;

    BOOL OnInitDialog() override;
    void OnSkinChanged() override;

    KNMainDialog* mainWindow = nullptr;
    GdiplusImagePtr m_background;

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
