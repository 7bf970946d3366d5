// Word-wrapped static text in a rectangle; drawn only while its state is 0.
#pragma once

#include "Dravo.UI/DRControl.h"

#include <afx/CString.h>

namespace Kestrin {
namespace UI {
namespace Controls {

class KNTextPanel : public Dravo::UI::DRControl {
public:
    KNTextPanel() { m_kind = KindTextPanel; }

    void Draw(CDC* dc) override;
    void Show() override { m_state = Normal; }
    void Layout(const CRect& rect) override { m_rect = rect; }
    CString ProbeCaption() const override { return m_text; }

    CString m_text;
    COLORREF m_textColor = RGB(0, 0, 0);
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
