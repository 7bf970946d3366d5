// The profile window's scrolling form: nineteen read-only fields with their
// labels and three separators, moved by the vertical scroll bar's thumb.
#pragma once

#include "Kestrin.UI.Controls/KNEdit.h"
#include "Kestrin.UI.Controls/KNPanelCollection.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"

#include <afx/CBitmap.h>
#include <afx/CBrush.h>
#include <afx/CDialog.h>
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNUILFromViewDialog : public CDialog {
public:
    enum { IDD = IDD_USERINFO_FORM };
    enum { FieldCount = 19, FirstFieldId = 10 };

    explicit KNUILFromViewDialog(CWnd* parent);
    ~KNUILFromViewDialog() override;

    BOOL OnInitDialog() override;
    // Enter and Escape would end the form and leave the window empty.
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}
    void PublishProbeState(CProbeWriter& writer) override;

    int GetScrollPosition() const { return m_scrollPos; }
    const Controls::KNTextPanel& GetLabel(int i) const { return m_labels[i]; }

protected:
    void CreateFields();
    void CreateLabels();
    void LoadSkinImages();

    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM dc, LPARAM flags);
    // The whole client area, drawn off screen and copied to the target.
    void PaintTo(CDC* target);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg void OnFieldFocus(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    int contentHeight = 600;
    int pageHeight = 0;

    CBitmap m_separator;
    Controls::KNTextPanel m_labels[FieldCount];
    Controls::KNPanelCollection m_labelCollection;
    Controls::KNEdit m_fields[FieldCount];
    CBrush m_fieldBrush;
    int m_scrollPos = 0;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
