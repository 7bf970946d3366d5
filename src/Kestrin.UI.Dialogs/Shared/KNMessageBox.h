// The program's reusable modeless notice box: one or two lines of text, a
// close button and OK, or OK and Cancel, on a nine-part skin background.
#pragma once

#include "Dravo.Drawing/DRFont.h"
#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/KNPanelCollection.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KeysPlace.h"
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

// What the two-button box's OK asks of the host window, which implements it
// and sets itself on the box after creating it.
class IHostActions {
public:
    virtual void Logout() = 0;

protected:
    ~IHostActions() = default;
};

class KNMessageBox : public KNDialog, public IKNButtonCollectionEvent {
public:
    enum { IDD = IDD_MESSAGEBOX };
    enum ButtonIndex { CloseButton = 0, OkButton = 1, CancelButton = 2 };

    explicit KNMessageBox(CWnd* parent);
    ~KNMessageBox() override;

    // Once, after the window exists: size, buttons, text lines, skin.
    // withButtons 1 is the OK and Cancel form.
    void Setup(int width, int height, int withButtons);
    // The first line, the second emptied; the caller shows the box. From
    // another thread the text goes through the user-interface queue.
    void ShowMessage(CString text);
    // Only the second line; both lines 5 pixels further right.
    void ShowSecondLine(CString text);

    void SetHost(IHostActions* host) { m_pOwner = host; }
    // The box took the keys from `place`: closed while it still has them
    // (确定, Enter, the cross), it gives them back there. Forgotten once the
    // subscriber takes them elsewhere meanwhile.
    void GiveKeysBackOnClose(const KeysPlace& place);

    void OnButtonClick(int index) override;
    void OnSkinChanged() override;
    BOOL OnInitDialog() override;
    // Enter in the one-button box is its 确定, and goes no further.
    BOOL PreTranslateMessage(MSG* msg) override;

    CString GetLine(int line) const { return m_panels[line].m_text; }
    const CRect& GetLineRect(int line) const { return m_panels[line].m_rect; }
    const Controls::KNButton& GetButton(int index) const { return m_buttons[index]; }

    IHostActions* m_pOwner = nullptr;  // the host, set by its creator

    // The shared skin picture the box's ground is drawn with.
    const SharedGdiplusImage& Background() const { return m_background; }

protected:
    afx_msg void OnPaint();
    // The same picture into a device context the caller gives.
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnDestroy();
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    // The whole client area, background, title, buttons and lines.
    void Paint(CDC* target);
    DECLARE_MESSAGE_MAP()

private:
    SharedGdiplusImage m_background;
    Controls::KNButton m_buttons[3];
    Controls::KNButtonCollection m_buttonCollection;
    Dravo::Drawing::DRFont m_font;
    Controls::KNTextPanel m_panels[11];
    Controls::KNPanelCollection m_panelCollection;
    int m_twoButtons = 0;
    KeysPlace m_keysBefore;
    bool m_givesKeysBack = false;

    // Hidden by the subscriber's close: the keys back where the box took them.
    void Close();

    void LayoutLines(int shift);
    void LayoutTwoButtons();
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
