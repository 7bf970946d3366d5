// The base of the framed, caption-less windows made on demand that free
// themselves once their window is gone (the profile window, the notice): the
// skin's border pieces, icon and title, four buttons (minimise and close
// first), the paint made off screen and the mouse offered to the buttons
// first.
//
// Deriving one: a static maker that news the window and hands it to
// CreateSelfDeleting (the caller keeps no pointer: the window deletes itself
// when it is destroyed); in OnInitDialog call CreateButtons with the four
// buttons' places and the two captions (the base is their host and sink),
// then LoadFrame; implement DrawContent for what lies over the border, and
// OnButtonClick for indexes 2 and 3 (0 minimises, 1 closes, as the base
// does).
#pragma once

#include "Dravo.Drawing/DRIcon.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNFrameBitmaps.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class FramedDialog : public KNDialog, public IKNButtonCollectionEvent {
public:
    FramedDialog(UINT templateId, CWnd* parent) : KNDialog(templateId, parent) {
        HostControls(m_buttonCollection, this);
    }

    // Closing destroys the window.
    void OnCancel() override;
    void PostNcDestroy() override;

protected:
    // The window made from its template as an unowned window that deletes
    // itself once destroyed. When that fails the object is deleted: null.
    template <class Window>
    static Window* CreateSelfDeleting(Window* window) {
        if (!window->Create(Window::IDD, CWnd::GetDesktopWindow())) {
            delete window;
            return nullptr;
        }
        window->m_deleteWhenDestroyed = true;
        return window;
    }

    // Minimise and close with the skin's title-bar pictures, then two
    // captioned buttons, all four handed to the collection.
    void CreateButtons(const CRect& minimise, const CRect& close, const char* firstCaption, const CRect& first,
                       const char* secondCaption, const CRect& second);
    // The border pieces and the icon from the skin folder; the buttons skinned.
    void LoadFrame();
    // The icon at the top left and the window text beside it at textTop.
    void DrawTitle(CDC* dc, int textTop);
    // What lies over the border pieces, drawn into the off-screen picture.
    virtual void DrawContent(CDC* dc, const CRect& client) = 0;

    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM dc, LPARAM flags);
    // The whole client area, drawn off screen and copied to the target.
    void PaintTo(CDC* target);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    Controls::KNButton m_buttons[4];
    Controls::KNButtonCollection m_buttonCollection;
    KNFrameBitmaps m_frame;
    Dravo::Drawing::DRIcon m_icon;

private:
    bool m_deleteWhenDestroyed = false;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
