// One tab of a tab bar: its caption, two icons and the page window it shows.
#pragma once

#include "Dravo.Drawing/DRBitmapList.h"
#include "Dravo.Drawing/DRFont.h"
#include "Dravo.Drawing/DRIcon.h"
#include "Dravo.UI/DRControl.h"

#include <afx/CWnd.h>

#include <memory>

namespace Kestrin {
namespace UI {
namespace Controls {

class KNTabCtrlItem : public Dravo::UI::DRControl {
public:
    KNTabCtrlItem(int index, const CString& caption, const CString& iconFile, const CString& selectedIconFile,
                  CWnd* page, Dravo::Drawing::DRBitmapList* tabImages);

    // Image 0, 1 or 2 of the bar by state, the icon centred, the caption over it.
    void Draw(CDC* dc) override;
    // Moves the page (unless the tab is hidden) to the page rectangle.
    void Layout(const CRect& bounds) override;
    CString ProbeCaption() const override { return m_caption; }

    // Moves the page to its rectangle and shows it; hides it.
    void ShowPage();
    void HidePage();

    CRect m_pageRect;
    CString m_caption;
    CWnd* m_pPage = nullptr;  // not owned
    std::unique_ptr<Dravo::Drawing::DRIcon> m_icon;
    std::unique_ptr<Dravo::Drawing::DRIcon> m_selectedIcon;
    Dravo::Drawing::DRBitmapList* m_pTabImages = nullptr;  // the bar's
    Dravo::Drawing::DRFont m_font;
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
