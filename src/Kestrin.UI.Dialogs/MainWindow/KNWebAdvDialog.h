// The web advertisement window "Vonari资讯": a caption-less 750 x 455 window
// with its own taskbar button showing a page of the service's web site in a
// WebBrowser control. The main window makes it once, hidden; its
// advertisement thread brings it to the front after the first login.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KeysPlace.h"

#include <afx/CWebBrowser2.h>
#include <afx/CWndLife.h>
#include "resources/resource.h"

class KNWebAdvDialog : public Kestrin::UI::Dialogs::KNDialog, public Kestrin::UI::IKNButtonCollectionEvent {
public:
    // The class's own template is empty; the window is made from the one
    // that holds the browser.
    enum { IDD = IDD_WEBADV, IDD_BROWSER = IDD_WEBADV_BROWSER, IDC_BROWSER = IDC_WEBADV_BROWSER };
    enum ButtonIndex { FadeButton = 0, CloseButton = 1 };
    enum { Width = 750, Height = 455 };

    KNWebAdvDialog(const char* url, CWnd* parent);
    ~KNWebAdvDialog() override;

    // The advertisement page on the web base address (which ends in "/"),
    // with a number from 0 to 32767 that keeps caches from answering.
    static CString FormatPageAddress(const CString& webBase, int number);

    // Shows the window in front of the others, leaving the keyboard where it
    // is and a window that waits for an answer (the ringing call) over it.
    // On the user-interface thread only.
    void ShowWindowFront();
    // A one-second fade, then the window goes to the taskbar.
    void FadeOut();
    // Closed (its ✕, Esc): hidden, as the fade does, with the keys given
    // back to where the subscriber was typing when a click took them.
    void OnCancel() override;

    void OnButtonClick(int index) override;
    void OnSkinChanged() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void PublishProbeState(CProbeWriter& writer) override;

    const CString& GetPageAddress() const { return m_url; }
    CWebBrowser2& GetBrowser() { return m_browser; }

protected:
    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM dc, LPARAM flags);
    // The whole client area, drawn off screen and copied to the target.
    void PaintTo(CDC* target);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    // On the user-interface thread, while the window still exists.
    void Navigate();
    // Before the window goes while it has the keys: they go back first, or
    // the system hands them to whatever is next (under Wine, with no window
    // manager, the tray's window of another process).
    void GiveKeysBack();

    CString m_url;
    CWebBrowser2 m_browser;
    GdiplusImagePtr m_background;
    Kestrin::UI::Controls::KNButton m_buttons[2];
    Kestrin::UI::Controls::KNButtonCollection m_buttonCollection;
    // Dragging: where the press was (client) and the window's rectangle then.
    CPoint m_pressPoint;
    CPoint m_currentPoint;
    CRect m_pressRect;
    int m_pressWidth = 0;
    int m_pressHeight = 0;
    bool m_navigated = false;
    // Where the keys were when a click on this window took them.
    Kestrin::UI::Dialogs::KeysPlace m_keysBefore;
};
