// The question the main window's close button asks: quit, or hide to the
// notification area, and whether to remember the answer. The box only
// collects the answer; the caller acts on it.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Dialogs/Shared/KNRoundFrameDialog.h"

#include <afx/CButton.h>
#include "resources/resource.h"

class KNCloseNoticeBox : public Kestrin::UI::Dialogs::KNRoundFrameDialog {
    DECLARE_DYNAMIC(KNCloseNoticeBox)
public:
    enum { IDD = IDD_CLOSENOTICE };
    enum Choice { Quit = 0, HideToTray = 1 };

    explicit KNCloseNoticeBox(CWnd* parent = nullptr);
    ~KNCloseNoticeBox() override;

    // What the box was closed with; both 0 after Cancel.
    int GetChoice() const { return m_choice; }
    int GetRemember() const { return m_remember; }

    // The window the box opens over: centred on it, wholly on the work area
    // of its screen, and owned by it. Set before DoModal; without one the
    // box stays where the system puts it.
    void PlaceOver(HWND window) { m_over = window; }

    BOOL OnInitDialog() override;
    void OnSkinChanged() override;
    void PublishProbeState(CProbeWriter& writer) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void DrawBackground(CDC* dc) override;
    void DrawTitle(CDC* dc);

    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()
private:
    CButton m_quitRadio;
    int m_remember = 0;
    int m_choice = Quit;
    SharedGdiplusImage m_background;
    // Kept for the look of the other skinned boxes; this one uses the
    // template's own push buttons.
    Kestrin::UI::Controls::KNButton m_buttons[3];
    HWND m_over = nullptr;
};
