// The question the main window's close button asks: quit, or hide to the
// notification area, and whether to remember the answer. The box only
// collects the answer; the caller acts on it.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Dialogs/KNDialog.h"

#include <afx/CButton.h>

class KNCloseNoticeBox : public Kestrin::UI::Dialogs::KNDialog, public Kestrin::UI::IKNButtonCollectionEvent {
    DECLARE_DYNAMIC(KNCloseNoticeBox)
public:
    enum { IDD = 174 };
    enum Choice { Quit = 0, HideToTray = 1 };

    explicit KNCloseNoticeBox(CWnd* parent = nullptr);
    ~KNCloseNoticeBox() override;

    // What the box was closed with; both 0 after Cancel.
    int GetChoice() const { return m_choice; }
    int GetRemember() const { return m_remember; }

    BOOL OnInitDialog() override;
    void OnSkinChanged() override;
    void PublishProbeState(CProbeWriter& writer) override;

    CButton m_quitRadio;
    int m_remember = 0;
    int m_choice = Quit;
    GdiplusImagePtr m_background;
    // Kept for the look of the other skinned boxes; this one uses the
    // template's own push buttons.
    Kestrin::UI::Controls::KNButton m_buttons[3];
    Kestrin::UI::Controls::KNButtonCollection m_buttonCollection;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void DrawBackground(CDC* dc);
    void DrawTitle(CDC* dc);

    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
