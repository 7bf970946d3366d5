// The profile window: a framed, caption-less window with the tab "个人资料",
// minimise and close buttons, "更新" and "关闭", and the scrolling form.
// Made on demand; it frees itself when its window is gone, so the one who
// opens it keeps no pointer.
#pragma once

#include "Kestrin.UI.Dialogs/Shared/FramedDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNUILFromViewDialog.h"

#include <afx/CBitmap.h>

#include <memory>
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNUserInfoLookerDialog : public FramedDialog {
public:
    enum { IDD = IDD_USERINFO };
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
    void PublishProbeState(CProbeWriter& writer) override;

    KNUILFromViewDialog* GetForm() const { return form.get(); }

protected:
    void CreateButtons();
    void LoadSkinImages();
    void LayoutControls();
    void DrawContent(CDC* dc, const CRect& client) override;

    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<KNUILFromViewDialog> form;

    CBitmap m_tab;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
