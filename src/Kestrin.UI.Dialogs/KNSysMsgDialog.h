// The system-message window "Vonari小秘书": the service's messages, newest
// first. Its message view and buttons stand on this window; the contact list
// opens it.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Dialogs/KNDialog.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNMainDialog;

class KNSysMsgDialog : public KNDialog, public IKNButtonCollectionEvent {
public:
    enum { IDD = 167 };

    // The main window is known from the start.
    explicit KNSysMsgDialog(KNMainDialog* main);
    ~KNSysMsgDialog() override;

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
