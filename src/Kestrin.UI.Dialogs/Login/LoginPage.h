// The base of the two pages of the login window, login and registration: the
// page's picture under its own drawing, painted off screen, and the clicks on
// the title strip's minimise and close buttons.
//
// Deriving one: pass IDD and the login window as parent; Add the page's
// buttons, links and text lines to the base's three collections (the base
// has made this page their host and the clicks' sink: OnButtonClick,
// OnTextLinkClick); load the page's picture into m_background (it is dropped
// while the page is hidden and loaded again at its next showing); give the
// title strip's minimise and close buttons indexes 0 and 1 and pass every
// click to OnTitleButtonClick first; implement DrawPage for what lies over
// the picture.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/IKNTextLinkCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/KNPanelCollection.h"
#include "Kestrin.UI.Controls/KNTextLinkCollection.h"
#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"
#include "skin/DroppablePicture.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class LoginPage : public KNDialog, public IKNButtonCollectionEvent, public IKNTextLinkCollectionEvent {
public:
    LoginPage(UINT templateId, CWnd* parent);

    // The page's picture, let go while the login window is hidden.
    void DropPicture() { m_background.Drop(); }
    const DroppablePicture& Picture() const { return m_background; }

protected:
    // Dropped while the page is hidden.
    DroppablePicture m_background;
    Controls::KNButtonCollection m_buttonCollection;
    Controls::KNTextLinkCollection m_linkCollection;
    Controls::KNPanelCollection m_panelCollection;

    // Minimise (index 0) hides the login window, close (index 1) ends the
    // program; false for the page's other buttons.
    bool OnTitleButtonClick(int index);
    // The page's own drawing over its picture.
    virtual void DrawPage(CDC* dc) = 0;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnPrint(WPARAM wParam, LPARAM lParam);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    DECLARE_MESSAGE_MAP()

private:
    void Paint(CDC* target);
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
