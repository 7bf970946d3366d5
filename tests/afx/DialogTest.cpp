// Dialogs from templates: data exchange both ways, the modal loop and its
// end, modeless dialogs hidden by EndDialog, and dialogs that must stay
// invisible.
#include <gtest/gtest.h>

#include <afx/afxwin.h>

#include <cstddef>
#include <functional>

#include "AfxTestSupport.h"
#include "afx_test_ids.h"

namespace {
class CSampleDialog : public CDialog {
public:
    explicit CSampleDialog(CWnd* parent = nullptr) : CDialog(IDD_SAMPLE, parent) {}
    int m_choice = 0;
    int m_remember = 0;
    CString m_name;
    int m_age = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_Radio(dx, IDC_QUIT, m_choice);
        DDX_Check(dx, IDC_REMEMBER, m_remember);
        DDX_Text(dx, IDC_NAME, m_name);
        DDX_Text(dx, IDC_AGE, m_age);
    }
};

HWND Item(CWnd& dialog, int id) { return ::GetDlgItem(dialog.m_hWnd, id); }
}  // namespace

TEST(Dialog, DataExchangeFillsTheControlsAndReadsTheUsersChangesOnOk) {
    CSampleDialog dialog;
    dialog.m_choice = 1;
    dialog.m_name = "张三";
    dialog.m_age = 30;
    bool filled = false;
    RunSteps({
        [&] {
            filled = ::SendMessageA(Item(dialog, IDC_TRAY), BM_GETCHECK, 0, 0) == BST_CHECKED &&
                     ::SendMessageA(Item(dialog, IDC_QUIT), BM_GETCHECK, 0, 0) == BST_UNCHECKED &&
                     ::SendMessageA(Item(dialog, IDC_REMEMBER), BM_GETCHECK, 0, 0) == BST_UNCHECKED &&
                     TextOf(Item(dialog, IDC_NAME)) == "张三" && TextOf(Item(dialog, IDC_AGE)) == "30";
            PostClick(Item(dialog, IDC_REMEMBER));
            PostClick(Item(dialog, IDC_QUIT));
            ::SendMessageA(Item(dialog, IDC_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("李四"));
            ::SendMessageA(Item(dialog, IDC_AGE), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("41"));
        },
        [&] { PostClick(Item(dialog, IDOK)); },
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(filled);
    EXPECT_EQ(0, dialog.m_choice);
    EXPECT_EQ(1, dialog.m_remember);
    EXPECT_STREQ("李四", dialog.m_name);
    EXPECT_EQ(41, dialog.m_age);
    EXPECT_EQ(nullptr, dialog.m_hWnd);
}

TEST(Dialog, CancelAndEscapeEndWithoutTakingTheControlsValues) {
    for (UINT how : {0u, static_cast<UINT>(VK_ESCAPE)}) {
        CSampleDialog dialog;
        RunSteps({
            [&] { PostClick(Item(dialog, IDC_REMEMBER)); },
            [&] {
                if (how == 0) PostClick(Item(dialog, IDCANCEL));
                else PostKey(Item(dialog, IDC_NAME), how);
            },
        });
        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        EXPECT_EQ(0, dialog.m_remember);
    }
}

TEST(Dialog, ModalOwnerIsDisabledWhileTheDialogRuns) {
    CDialog owner(IDD_PLAIN);
    ASSERT_TRUE(owner.Create(IDD_PLAIN, CWnd::GetDesktopWindow()));
    CSampleDialog dialog(&owner);
    BOOL enabledMeanwhile = TRUE;
    RunSteps({[&] {
        enabledMeanwhile = owner.IsWindowEnabled();
        dialog.EndDialog(IDOK);
    }});
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST(Dialog, SafeOwnerIsTheFirstAncestorThatIsNoChild) {
    CDialog owner(IDD_SAMPLE);
    ASSERT_TRUE(owner.Create(IDD_SAMPLE, CWnd::GetDesktopWindow()));
    CDialog page(IDD_PAGE);
    ASSERT_TRUE(page.Create(IDD_PAGE, &owner));
    CDialog popup(IDD_PLAIN);
    ASSERT_TRUE(popup.Create(IDD_PLAIN, &owner));
    CWnd* edit = page.GetDlgItem(IDC_PAGE_EDIT);
    ASSERT_NE(nullptr, edit);
    CWnd* previousMain = TestApp().m_pMainWnd;
    struct Case {
        CWnd* parent;
        CWnd* main;
        HWND owner;
        HWND top;
    };
    const Case cases[] = {
        {edit, nullptr, owner.m_hWnd, owner.m_hWnd},   // a control of a page of the dialog
        {&owner, nullptr, owner.m_hWnd, owner.m_hWnd},
        {&popup, nullptr, popup.m_hWnd, owner.m_hWnd},  // a pop-up owns; its owner is on top
        // No parent: the pop-up of the main window's dialog that was active last.
        {nullptr, &page, ::GetLastActivePopup(owner.m_hWnd), owner.m_hWnd},
        {nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        TestApp().m_pMainWnd = c.main;
        HWND top = reinterpret_cast<HWND>(1);
        CWnd* found = CWnd::GetSafeOwner(c.parent, &top);
        EXPECT_EQ(c.owner, found->GetSafeHwnd()) << "case " << (&c - cases);
        EXPECT_EQ(c.top, top) << "case " << (&c - cases);
    }
    TestApp().m_pMainWnd = previousMain;
    EXPECT_TRUE(owner.IsWindowEnabled());
}

namespace {
// A modeless notice that destroys itself on Cancel and deletes itself
// afterwards, as the program's pop-ups do. Its memory is kept and marked with
// the old handle when it is deleted, so the test sees whether anything wrote
// to the object once it was gone.
class CSelfDeletingDialog : public CDialog {
public:
    CSelfDeletingDialog() : CDialog(IDD_PLAIN) {
        handleOffset = reinterpret_cast<char*>(&m_hWnd) - reinterpret_cast<char*>(this);
    }
    static void operator delete(void* p) {
        deleted = p;
        *reinterpret_cast<HWND*>(static_cast<char*>(p) + handleOffset) = closedHandle;
    }
    static void* deleted;
    static HWND closedHandle;
    static std::ptrdiff_t handleOffset;

protected:
    void OnCancel() override {
        closedHandle = m_hWnd;
        DestroyWindow();
    }
    void PostNcDestroy() override { delete this; }
};
void* CSelfDeletingDialog::deleted = nullptr;
HWND CSelfDeletingDialog::closedHandle = nullptr;
std::ptrdiff_t CSelfDeletingDialog::handleOffset = 0;
}  // namespace

TEST(Dialog, ADialogThatDeletesItselfIsNotTouchedAfterwards) {
    auto* notice = new CSelfDeletingDialog;
    ASSERT_TRUE(notice->Create(IDD_PLAIN, CWnd::GetDesktopWindow()));
    notice->ShowWindow(SW_SHOW);
    HWND h = notice->m_hWnd;
    PostClick(::GetDlgItem(h, IDCANCEL));
    PumpUntil([] { return CSelfDeletingDialog::deleted != nullptr; }, 30000);
    ASSERT_NE(nullptr, CSelfDeletingDialog::deleted);
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
    // Still the mark the deletion left: nothing wrote to the object later.
    EXPECT_EQ(h, *reinterpret_cast<HWND*>(static_cast<char*>(CSelfDeletingDialog::deleted) +
                                          CSelfDeletingDialog::handleOffset));
    ::operator delete(CSelfDeletingDialog::deleted);
}

namespace {
// Looks at itself from a timer, which comes only once the loop has been idle.
class CVisibilityDialog : public CDialog {
public:
    CVisibilityDialog(bool hide, bool endInInit) : CDialog(IDD_PLAIN), m_hide(hide), m_endInInit(endInInit) {}
    int timerTicks = 0;
    bool seenVisible = false;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (m_hide) ShowWindow(SW_HIDE);  // as the program's hidden host does
        if (m_endInInit) EndDialog(7);
        SetTimer(1, 20);
        return TRUE;
    }
    afx_msg void OnTimer(UINT_PTR) {
        seenVisible = seenVisible || IsWindowVisible();
        if (++timerTicks == 3) EndDialog(IDOK);
    }
    DECLARE_MESSAGE_MAP()

private:
    bool m_hide;
    bool m_endInInit;
};

BEGIN_MESSAGE_MAP(CVisibilityDialog, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()
}  // namespace

TEST(Dialog, ModalDialogIsShownAtIdleUnlessItHidItself) {
    struct Case {
        bool hide;
        bool visible;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        CVisibilityDialog dialog(c.hide, false);
        EXPECT_EQ(IDOK, dialog.DoModal());
        EXPECT_EQ(3, dialog.timerTicks);
        EXPECT_EQ(c.visible, dialog.seenVisible) << "hidden by its code: " << c.hide;
    }
}

TEST(Dialog, EndDialogDuringInitialisationEndsBeforeTheLoop) {
    CVisibilityDialog dialog(false, true);
    EXPECT_EQ(7, dialog.DoModal());
    EXPECT_EQ(0, dialog.timerTicks);
}

TEST(Dialog, EndDialogHidesAModelessDialogAndKeepsIt) {
    CSampleDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_SAMPLE, CWnd::GetDesktopWindow()));
    dialog.ShowWindow(SW_SHOW);
    ASSERT_TRUE(dialog.IsWindowVisible());
    PostClick(Item(dialog, IDOK));  // OnOK: data exchange, then EndDialog
    PumpPending();
    ASSERT_NE(nullptr, dialog.m_hWnd);
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
    EXPECT_FALSE(dialog.IsWindowVisible());
    // Shown again, it is the same window with the same state.
    dialog.ShowWindow(SW_SHOW);
    EXPECT_TRUE(dialog.IsWindowVisible());
}

// A pop-up made hidden while the user types elsewhere, as a notice or an
// advertisement is made at its time: the keys stay where they were going
// until it is shown, and then its first control has them.
TEST(Dialog, AModelessPopupMadeHiddenLeavesTheKeysWhereTheyWereUntilShown) {
    HWND typing = ::CreateWindowExA(0, "EDIT", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 120, nullptr,
                                    nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, typing);
    ::SetForegroundWindow(typing);
    ::SetFocus(typing);
    PumpPending();
    ASSERT_EQ(typing, ::GetForegroundWindow());

    CSampleDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_SAMPLE, CWnd::GetDesktopWindow()));
    PumpPending();
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(typing, ::GetForegroundWindow());
    EXPECT_EQ(typing, ::GetActiveWindow());
    EXPECT_EQ(typing, ::GetFocus());

    dialog.ShowWindow(SW_SHOW);
    dialog.SetForegroundWindow();
    PumpPending();
    EXPECT_EQ(dialog.m_hWnd, ::GetForegroundWindow());
    EXPECT_EQ(::GetNextDlgTabItem(dialog.m_hWnd, nullptr, FALSE), ::GetFocus());
    EXPECT_NE(nullptr, ::GetFocus());
    dialog.DestroyWindow();
    ::DestroyWindow(typing);
}

// A modal dialog still starts with its first control focused.
TEST(Dialog, AModalDialogStartsWithTheFocusOnItsFirstControl) {
    CSampleDialog dialog;
    HWND focus = nullptr, first = nullptr;
    RunSteps({
        [&] {
            focus = ::GetFocus();
            first = ::GetNextDlgTabItem(dialog.m_hWnd, nullptr, FALSE);
        },
        [&] { PostClick(Item(dialog, IDCANCEL)); },
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_NE(nullptr, first);
    EXPECT_EQ(first, focus);
}

TEST(Dialog, QuitMessageEndsTheModalLoopAndIsPassedOn) {
    CSampleDialog dialog;
    RunSteps({[] { ::PostQuitMessage(3); }});
    EXPECT_EQ(-1, dialog.DoModal());
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(3u, msg.wParam);
}

namespace {
// Shaped like the program's host: hidden, the main window, running the loop
// that serves the other windows it made.
class CHostDialog : public CDialog {
public:
    CHostDialog() : CDialog(IDD_PLAIN) {}
    CDialog other{IDD_SAMPLE};
    bool everVisible = false;
    int otherCommands = 0;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER);
        ShowWindow(SW_HIDE);
        other.Create(IDD_SAMPLE, CWnd::GetDesktopWindow());
        other.ShowWindow(SW_SHOW);
        return TRUE;
    }
    afx_msg void OnWindowPosChanged(WINDOWPOS* pos) {
        everVisible = everVisible || (pos->flags & SWP_SHOWWINDOW) || IsWindowVisible();
        CDialog::OnWindowPosChanged(pos);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CHostDialog, CDialog)
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()
}  // namespace

TEST(Dialog, HiddenHostRunsTheLoopOfTheOtherWindowsUntilClosed) {
    CHostDialog host;
    TestApp().m_pMainWnd = &host;
    bool otherServed = false;
    RunSteps({
        [&] { ::SendMessageA(::GetDlgItem(host.other.m_hWnd, IDC_NAME), WM_SETTEXT, 0,
                             reinterpret_cast<LPARAM>("")); },
        [&] { PostKey(::GetDlgItem(host.other.m_hWnd, IDC_NAME), 'B'); },
        [] {},  // the character the key makes is posted behind this step
        [&] {
            otherServed = TextOf(::GetDlgItem(host.other.m_hWnd, IDC_NAME)) == "b";
            // Closing the host ends the program's loop, as its cancel does.
            host.PostMessage(WM_CLOSE);
        },
    });
    EXPECT_EQ(IDCANCEL, host.DoModal());
    EXPECT_TRUE(otherServed);
    EXPECT_FALSE(host.everVisible);
    TestApp().m_pMainWnd = nullptr;
}

TEST(Dialog, DialogDestroyedDuringItsLoopEndsIt) {
    CSampleDialog dialog;
    RunSteps({[&] { dialog.DestroyWindow(); }});
    EXPECT_EQ(-1, dialog.DoModal());
    EXPECT_EQ(nullptr, dialog.m_hWnd);
}
