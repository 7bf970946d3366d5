// The contact editor: one hidden window of the main window that adds and
// changes contacts and creates and renames call groups. Its two edits and
// buttons stand on this window; callers set its mode flags, title and number,
// place it and show it.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Dialogs/KNDialog.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNMainDialog;

class KNSearcherDialog : public KNDialog, public IKNButtonCollectionEvent {
public:
    enum { IDD = 151 };

    explicit KNSearcherDialog(CWnd* parent = nullptr);
    ~KNSearcherDialog() override;

    BOOL OnInitDialog() override;
    void OnSkinChanged() override;
    void PublishProbeState(CProbeWriter& writer) override;

    // The text of the number edit (1005).
    void SetNumberText(const CString& number) { m_numberText = number; }
    const CString& GetNumberText() const { return m_numberText; }

    KNMainDialog* mainWindow = nullptr;
    bool addMode = false;
    bool groupMode = false;
    bool renameMode = false;
    GdiplusImagePtr m_background;

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CString m_numberText;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
