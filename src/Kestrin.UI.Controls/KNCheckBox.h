// A check box drawn from three 13 x 13 skin bitmaps with its text beside it.
// It keeps a check state of its own: 0 unchecked, 1 pressed, 3 hover,
// 4 checked, 5 hidden.
#pragma once

#include "Dravo.UI/DRControl.h"

#include <afx/CBitmap.h>
#include <afx/CString.h>

#include <memory>

namespace Kestrin {
namespace UI {
namespace Controls {

class KNCheckBox : public Dravo::UI::DRControl {
public:
    enum CheckState { Unchecked = 0, CheckPressed = 1, CheckHover = 3, Checked = 4, CheckHidden = 5 };

    KNCheckBox() { m_kind = KindCheckBox; }

    // Loads the three pictures, freeing those held before.
    void LoadImages(const CString& normal, const CString& hover, const CString& down);

    void Draw(CDC* dc) override;
    // Unchecked, at its saved size.
    void Show() override;
    void Hide() override;
    CString ProbeCaption() const override { return m_text; }
    int ProbeState() const override { return m_checkState; }
    bool IsChecked() const { return m_checkState == Checked; }

    CString m_text;
    int m_checkState = Unchecked;
    int m_boxWidth = 13;
    int m_boxHeight = 13;
    COLORREF m_hoverTextColor = RGB(0, 0, 0);
    COLORREF m_normalTextColor = RGB(0, 0, 0);
    COLORREF m_downTextColor = RGB(0, 0, 0);
    std::unique_ptr<CBitmap> m_normalBitmap;
    std::unique_ptr<CBitmap> m_hoverBitmap;
    std::unique_ptr<CBitmap> m_downBitmap;
    int m_savedWidth = 0;
    int m_savedHeight = 0;
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
