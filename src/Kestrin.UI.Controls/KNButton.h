// An image button with a caption: three pictures (normal, hover, down) from
// the skin folder and a centred caption in the skin's button colours.
#pragma once

#include "Dravo.Drawing/DRBitmap.h"
#include "Dravo.UI/DRControl.h"

#include <afx/CString.h>

namespace Kestrin {
namespace UI {
namespace Controls {

class KNButton : public Dravo::UI::DRControl {
public:
    KNButton() = default;

    // The rectangle's size is kept for Show; the pictures are loaded by the
    // collection's ApplySkin.
    void Create(int index, const CString& caption, const CRect& rect, const CString& normalImage,
                const CString& hoverImage, const CString& downImage);
    // Names the three pictures anew (a skin change); the collection's
    // ApplySkin loads them.
    void SetImages(const CString& normalImage, const CString& hoverImage, const CString& downImage);
    // Loads the three pictures from the folder, replacing those held before.
    void LoadImages(const CString& folder);

    void Draw(CDC* dc) override;
    // Shown again at its creation size, normal.
    void Show() override;
    // State 5 and an empty rectangle: not painted, never hit.
    void Hide() override;
    CString ProbeCaption() const override { return m_caption; }

    CString m_caption;
    COLORREF m_normalTextColor = RGB(0, 0, 0);
    COLORREF m_hoverTextColor = RGB(0, 0, 0);
    COLORREF m_downTextColor = RGB(0, 0, 0);
    int m_width = 0;
    int m_height = 0;
    Dravo::Drawing::DRBitmap m_normalBitmap;
    Dravo::Drawing::DRBitmap m_hoverBitmap;
    Dravo::Drawing::DRBitmap m_downBitmap;
    CString m_normalImage;
    CString m_hoverImage;
    CString m_downImage;
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
