// A strip of warning text that slides down over the top of a window, waits
// for a key or a mouse press, and slides away again.
#pragma once

#include <afx/CString.h>
#include <afx/CWnd.h>

#include <memory>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNTipShadowDialog : public CWnd {
public:
    KNTipShadowDialog() = default;
    ~KNTipShadowDialog() override;

    // A child of the parent at rect's left and top, rect's right and bottom
    // taken as its width and height.
    virtual BOOL Create(const CRect& rect, CWnd* parent);
    // Shows the text in a strip 30 pixels high across the anchor's client
    // area at (x, y) and returns once the user pressed a key or a mouse button
    // (that press is consumed) and the strip has gone. A quit message ends it
    // too and is passed on; so does the anchor's destruction.
    void ShowTip(CString text, CWnd* anchor, int x, int y);

    CString m_text;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void PaintInto(HDC dc, bool forAnimation);
    // Cleared when the object goes, so a loop running inside it can tell.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
