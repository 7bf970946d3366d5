// The member picker "成员管理": the account's contacts on one side, the
// members chosen for the conference on the other. Its lists and buttons
// stand on this window; the conference window places and shows it.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Dialogs/KNDialog.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNMainDialog;

class KNMemManagerDialog : public KNDialog, public IKNButtonCollectionEvent {
public:
    enum { IDD = 188 };

    explicit KNMemManagerDialog(CWnd* parent = nullptr);
    ~KNMemManagerDialog() override;

    BOOL OnInitDialog() override;
    void OnSkinChanged() override;
    void PublishProbeState(CProbeWriter& writer) override;

    // The contacts again, from the account's contact database.
    void ReloadContacts();
    int ContactCount() const { return m_contactCount; }

    // Set before the window is made.
    KNMainDialog* mainWindow = nullptr;
    GdiplusImagePtr m_background;

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    int m_contactCount = 0;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
