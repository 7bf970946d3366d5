// The dial pad: the page of the main window's dial tab. Its keys, number box
// and call panel stand on this page; the main window clears its status line
// and puts numbers into its box.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/IKNTextLinkCollectionEvent.h"
#include "Kestrin.UI.Dialogs/KNDialog.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNMainDialog;

class CKeyBoard : public KNDialog, public IKNButtonCollectionEvent, public IKNTextLinkCollectionEvent {
public:
    enum { IDD = 153 };

    explicit CKeyBoard(CWnd* parent = nullptr);
    ~CKeyBoard() override;

    BOOL OnInitDialog() override;
    void PublishProbeState(CProbeWriter& writer) override;

    // The call panel's status line.
    void SetStatusText(const CString& text);
    const CString& GetStatusText() const { return m_statusText; }
    // The number box's text.
    void SetNumberText(const CString& number);
    const CString& GetNumberText() const { return m_numberText; }

    KNMainDialog* mainWindow = nullptr;
    CString ownNumber;
    GdiplusImagePtr m_background;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CString m_statusText;
    CString m_numberText;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
