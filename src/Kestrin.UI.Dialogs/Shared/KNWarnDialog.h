// A small framed notice: title with icon, a 48 x 48 picture, one line of
// text, "确定" (or another caption) and "取消", minimise and close. Made on
// demand by whoever has something to tell; every button but minimise closes
// it, and it frees itself when its window is gone.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/KNPanelCollection.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Dialogs/Shared/FramedDialog.h"
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNWarnDialog : public FramedDialog {
public:
    enum { IDD = IDD_WARN };
    enum ButtonIndex { MinimizeButton = 0, CloseButton = 1, OkButton = 2, CancelButton = 3 };
    // Shown until a caller sets a text of its own.
    static const char* const kDefaultText;

    KNWarnDialog();
    ~KNWarnDialog() override;

    // A new notice made from its template as an unowned window, not yet
    // shown: the caller fills it and shows it. It deletes itself once its
    // window is destroyed. Null when the window could not be made.
    static KNWarnDialog* Make();
    // The friend-request form: "<name>拒绝加你为好友", titled "好友验证",
    // OK captioned "再次请求", the picture opening a profile; shown.
    static KNWarnDialog* ShowFriendRequestRefused(const CString& name);
    // Notices whose objects exist now.
    static int Instances();

    void SetText(const CString& text);
    void SetOkButtonText(const CString& text);
    // A picture that does not load leaves the picture area blank.
    void SetUserImage(const CString& path);
    void SetPictureOpensProfile(int opens) { pictureOpensProfile = opens; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnButtonClick(int index) override;
    void PublishProbeState(CProbeWriter& writer) override;

    CString GetText() const { return m_text.m_text; }
    bool HasPicture() const;

protected:
    void CreateButtons();
    void CreateTextPanel();
    void LoadSkinImages();
    void DrawContent(CDC* dc, const CRect& client) override;
    // True when the press fell on the picture (and was used up there).
    bool HitPicture(const CPoint& point);

    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    int pictureOpensProfile = 0;

    Controls::KNTextPanel m_text;
    Controls::KNPanelCollection m_panelCollection;
    GdiplusImagePtr m_picture;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
