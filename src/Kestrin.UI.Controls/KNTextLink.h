// Clickable text, underlined while the mouse is over it. It keeps a link
// state of its own: 0 normal, 3 hovered, anything else hidden.
#pragma once

#include "Dravo.UI/DRControl.h"

#include <afx/CString.h>

namespace Kestrin {
namespace UI {
namespace Controls {

class KNTextLink : public Dravo::UI::DRControl {
public:
    enum LinkState { LinkNormal = 0, LinkHover = 3, LinkHidden = 5 };

    KNTextLink() = default;

    void Create(int index, const CString& text, const int& x, const int& y, const int& w, const int& h,
                COLORREF colour);
    void Draw(CDC* dc) override;
    void Show() override { m_linkState = LinkNormal; }
    void Layout(const CRect& rect) override { m_rect = rect; }
    CString ProbeCaption() const override { return m_text; }
    int ProbeState() const override { return m_linkState; }

    CString m_text;
    int m_linkState = LinkNormal;
    COLORREF m_textColor = RGB(0, 0, 0);
    int m_width = 0;
    int m_height = 0;
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
