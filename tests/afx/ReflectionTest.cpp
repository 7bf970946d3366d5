// Notifications reflected to the child control's object: commands, WM_NOTIFY,
// colours and owner drawing.
#include <gtest/gtest.h>

#include <afx/afxwin.h>

#include <string>
#include <vector>

#include "AfxTestSupport.h"
#include "afx_test_ids.h"

namespace {
using Log = std::vector<std::string>;

// CReflectingButton takes BN_CLICKED through ON_CONTROL_REFLECT, and the first test expects only
// "child" in the log for it, so this plain reflected handler keeps the parent's ON_BN_CLICKED from
// running.
class CReflectingButton : public CButton {
public:
    // The log is held by reference, so it must outlive the button; every object in a case writes
    // into the same vector, which makes the order of child and parent entries testable.
    explicit CReflectingButton(Log& log) : m_log(log) {}

protected:
    afx_msg void OnClicked() { m_log.push_back("child"); }
    Log& m_log;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReflectingButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, &CReflectingButton::OnClicked)
END_MESSAGE_MAP()

// Takes the click and lets the parent have it too.
class CSharingButton : public CButton {
public:
    explicit CSharingButton(Log& log) : m_log(log) {}

protected:
    // Returning FALSE from an ON_CONTROL_REFLECT_EX handler lets the click go on to the parent as
    // well, which is why the test expects "child" and then "parent".
    afx_msg BOOL OnClicked() {
        m_log.push_back("child");
        return FALSE;
    }
    Log& m_log;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSharingButton, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CSharingButton::OnClicked)
END_MESSAGE_MAP()

class CPlainButton : public CButton {};

class COwnerDrawnButton : public CButton {
public:
    explicit COwnerDrawnButton(Log& log) : m_log(log) {}
    // Reached when the parent's WM_DRAWITEM is handed to the control; the test compares the first
    // entry with IDC_OWNERDRAW (1008) and ODT_BUTTON taken from the DRAWITEMSTRUCT.
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        m_log.push_back("draw " + std::to_string(dis->CtlID) + " " + std::to_string(dis->CtlType));
    }

private:
    Log& m_log;
};

class CColouredStatic : public CStatic {
public:
    CColouredStatic() : m_brush(RGB(1, 2, 3)) {}
    // Starts at 99, which is not a CTLCOLOR_ value, so the test can tell that the reflected
    // handler ran; after painting it must hold CTLCOLOR_STATIC.
    UINT askedFor = 99;
    HBRUSH Brush() const { return static_cast<HBRUSH>(m_brush.GetSafeHandle()); }

protected:
    // Reflected colour handler: the brush it returns is what the parent's CDialog::OnCtlColor
    // hands back, and the test checks this through lastBrushFromBase.
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor) {
        askedFor = ctlColor;
        dc->SetTextColor(RGB(200, 0, 0));
        return Brush();
    }
    CBrush m_brush;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CColouredStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

// A window that notifies its parent the way common controls do.
class CNotifier : public CWnd {
public:
    // Fills an NMHDR with this window and its control id and sends WM_NOTIFY to the parent; the
    // result is whatever the handler put in *result, 5 from a reflecting child and 9 from the
    // parent's map.
    LRESULT Notify(UINT code) {
        // The header lives on the stack, which is enough because SendMessage returns only after
        // the notification has been handled.
        NMHDR header{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), code};
        return ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, header.idFrom,
                              reinterpret_cast<LPARAM>(&header));
    }
};

class CNotifyingChild : public CNotifier {
public:
    int reflected = 0;

protected:
    // Writes 5 so that Notify's return shows the child answered, not the parent, whose handler
    // writes 9.
    afx_msg void OnClick(NMHDR*, LRESULT* result) {
        ++reflected;
        *result = 5;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNotifyingChild, CNotifier)
    ON_NOTIFY_REFLECT(NM_CLICK, &CNotifyingChild::OnClick)
END_MESSAGE_MAP()

class CParentDialog : public CDialog {
public:
    // The button is passed by reference so one dialog class can attach any of the three button
    // kinds; the button must outlive the dialog's window.
    CParentDialog(Log& log, CButton& button) : CDialog(IDD_SAMPLE), m_log(log), m_button(button) {}
    CColouredStatic label;
    HBRUSH lastBrushFromBase = nullptr;
    int parentNotified = 0;

protected:
    // DDX_Control subclasses IDC_REFLECT and IDC_LABEL while the dialog is created, so their own
    // message maps see the reflected messages.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_REFLECT, m_button);
        DDX_Control(dx, IDC_LABEL, label);
    }
    afx_msg void OnReflectClicked() { m_log.push_back("parent"); }
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
        // The base runs first and gives the control's reflected handler the chance to supply the
        // brush; for IDC_LABEL that brush is kept for the test to compare.
        HBRUSH brush = CDialog::OnCtlColor(dc, wnd, ctlColor);
        if (wnd->GetDlgCtrlID() == IDC_LABEL) lastBrushFromBase = brush;
        return brush;
    }
    // Mapped for id 77 only, the id the test gives both notifying children.
    afx_msg void OnParentClick(NMHDR*, LRESULT* result) {
        ++parentNotified;
        *result = 9;
    }
    Log& m_log;
    CButton& m_button;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CParentDialog, CDialog)
    ON_BN_CLICKED(IDC_REFLECT, &CParentDialog::OnReflectClicked)
    ON_WM_CTLCOLOR()
    ON_NOTIFY(NM_CLICK, 77, &CParentDialog::OnParentClick)
END_MESSAGE_MAP()
}  // namespace

// Each case builds all three buttons but wires only the one named by kind into the dialog:
// reflecting gives child, sharing gives child then parent, plain gives parent.
TEST(Reflection, ButtonClickReachesTheChildAndOnlySharedClicksTheParent) {
    struct Case {
        const char* kind;
        Log expected;
    };
    for (const Case& c : {Case{"reflecting", {"child"}}, Case{"sharing", {"child", "parent"}},
                          Case{"plain", {"parent"}}}) {
        Log log;
        CReflectingButton reflecting(log);
        CSharingButton sharing(log);
        CPlainButton plain;
        std::string kind = c.kind;
        // The casts give all three branches of the chained conditional the same type, CButton&.
        CButton& button = kind == "reflecting" ? static_cast<CButton&>(reflecting)
                          : kind == "sharing"  ? static_cast<CButton&>(sharing)
                                               : static_cast<CButton&>(plain);
        CParentDialog dialog(log, button);
        // Create runs DoDataExchange, so the chosen button is attached to IDC_REFLECT before the
        // click is posted.
        ASSERT_TRUE(dialog.Create(IDD_SAMPLE, CWnd::GetDesktopWindow()));
        dialog.ShowWindow(SW_SHOW);
        // PostClick only queues the input; PumpPending handles it so the log is complete before
        // the comparison.
        PostClick(button.m_hWnd);
        PumpPending();
        EXPECT_EQ(c.expected, log) << kind;
    }
}

TEST(Reflection, OwnerDrawnButtonDrawsItself) {
    Log log;
    CPlainButton plain;
    CParentDialog dialog(log, plain);
    ASSERT_TRUE(dialog.Create(IDD_SAMPLE, CWnd::GetDesktopWindow()));
    COwnerDrawnButton drawn(log);
    ASSERT_TRUE(drawn.SubclassDlgItem(IDC_OWNERDRAW, &dialog));
    dialog.ShowWindow(SW_SHOW);
    // Entries from creation are dropped so that log[0] is the draw caused by Invalidate and
    // UpdateWindow.
    log.clear();
    drawn.Invalidate();
    drawn.UpdateWindow();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("draw " + std::to_string(IDC_OWNERDRAW) + " " + std::to_string(ODT_BUTTON), log[0]);
}

TEST(Reflection, ChildChoosesItsOwnColoursThroughTheParent) {
    Log log;
    CPlainButton plain;
    CParentDialog dialog(log, plain);
    ASSERT_TRUE(dialog.Create(IDD_SAMPLE, CWnd::GetDesktopWindow()));
    dialog.ShowWindow(SW_SHOW);
    // UpdateWindow paints at once, so askedFor and lastBrushFromBase are already set when checked.
    dialog.label.Invalidate();
    dialog.label.UpdateWindow();
    EXPECT_EQ(static_cast<UINT>(CTLCOLOR_STATIC), dialog.label.askedFor);
    EXPECT_EQ(dialog.label.Brush(), dialog.lastBrushFromBase);
}

TEST(Reflection, NotifyIsAnsweredByTheChildBeforeTheParent) {
    Log log;
    CPlainButton plain;
    CParentDialog dialog(log, plain);
    ASSERT_TRUE(dialog.Create(IDD_SAMPLE, CWnd::GetDesktopWindow()));
    CNotifyingChild child;
    // The dialog as parent lets Notify's GetParent find it, and id 77 matches the parent's
    // ON_NOTIFY entry.
    ASSERT_TRUE(child.Create(AfxRegisterWndClass(0), "", WS_VISIBLE, CRect(0, 0, 10, 10), &dialog, 77));
    // ON_NOTIFY_REFLECT takes the notification for itself: the result is 5, reflected is 1 and
    // parentNotified stays 0.
    EXPECT_EQ(5, child.Notify(NM_CLICK));
    EXPECT_EQ(1, child.reflected);
    EXPECT_EQ(0, dialog.parentNotified);
    // Destroyed first so that the second child can take id 77 without two live windows sharing it.
    child.DestroyWindow();

    // A child that does not reflect it leaves it to the parent's map.
    CNotifier plainChild;
    ASSERT_TRUE(plainChild.Create(AfxRegisterWndClass(0), "", WS_VISIBLE, CRect(0, 0, 10, 10),
                                  &dialog, 77));
    // CNotifier has no reflect entry, so the parent's map answers with 9 and counts once.
    EXPECT_EQ(9, plainChild.Notify(NM_CLICK));
    EXPECT_EQ(1, dialog.parentNotified);
}
