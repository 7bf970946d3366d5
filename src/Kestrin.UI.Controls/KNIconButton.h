// A button of one or two icons and a caption on a gradient face that shows
// under the mouse and while pressed.
#pragma once

#include "Dravo.Drawing/DRIcon.h"
#include "Dravo.UI/DRControl.h"

#include <afx/CSize.h>
#include <afx/CString.h>

namespace Kestrin {
namespace UI {
namespace Controls {

class KNIconButton : public Dravo::UI::DRControl {
public:
    KNIconButton() = default;

    void Create(int index, const CString& caption, const CRect& rect, int iconWidth, int iconHeight,
                const CString& firstIcon, const CString& secondIcon, COLORREF frame, COLORREF fill);
    // Loads both icons at their files' own size from the folder.
    void LoadIcons(const CString& folder);
    void Draw(CDC* dc) override;
    CString ProbeCaption() const override { return m_caption; }

    CString m_caption;
    int m_width = 0;
    int m_height = 0;
    Dravo::Drawing::DRIcon m_firstIcon;
    Dravo::Drawing::DRIcon m_secondIcon;
    CString m_firstIconFile;
    CString m_secondIconFile;
    CSize m_iconSize;
    COLORREF m_frameColor = RGB(0, 0, 0);
    COLORREF m_fillColor = RGB(255, 255, 255);
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
