// A strip of warning text that slides down over the top of a window, waits
// for a key or a mouse press, and slides away again.
#pragma once

#include <afx/CString.h>
#include <afx/CWnd.h>

#include <memory>
#include <vector>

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
    // Shows the text in a strip across the anchor's client area at (x, y),
    // 30 pixels high for one line and a line taller for each line the text
    // wraps to (no taller than the anchor leaves below y, nor than
    // maxHeight when that is above 0), and returns once the user pressed a
    // key or a mouse button and the strip has gone. A key or a press on the
    // strip is taken by it; a press on another window is left for that
    // window. A quit message ends it too and is passed on; so does the
    // anchor's destruction.
    void ShowTip(CString text, CWnd* anchor, int x, int y, int maxHeight = 0);
    // Ends the strip shown now as a press would (logout: the answer was the
    // account's that goes).
    void Dismiss();

protected:
    void PublishProbeState(CProbeWriter& writer) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CString m_text;

    void PaintInto(HDC dc, bool forAnimation);
    // How many of the wrapped lines the strip's client area holds whole.
    size_t WholeLinesShown() const;
    std::vector<CString> m_lines;
    int m_lineHeight = 20;
    // Button releases read while the strip showed: a click it let stand.
    int m_releasesRead = 0;
    // The first line's distance from the strip's top.
    int m_textTop = 8;
    bool m_dismissed = false;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
