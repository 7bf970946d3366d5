// The pre-translate walk: a queued message is offered to its target window,
// then up through the parents (a pop-up's parent is its owner), ending with
// the main window, until one keeps it.
#include <gtest/gtest.h>

#include <afx/afxwin.h>

#include <string>
#include <vector>

#include "AfxTestSupport.h"
#include "afx_test_ids.h"

namespace {
using Log = std::vector<std::string>;

class CRecordingDialog : public CDialog {
public:
    CRecordingDialog(Log& log, const char* name, bool keep, bool passToDialog)
        : m_log(log), m_name(name), m_keep(keep), m_passToDialog(passToDialog) {}
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message != WM_KEYDOWN) return CDialog::PreTranslateMessage(msg);
        m_log.push_back(m_name);
        if (m_keep) return TRUE;
        return m_passToDialog ? CDialog::PreTranslateMessage(msg) : FALSE;
    }

private:
    Log& m_log;
    std::string m_name;
    bool m_keep;
    bool m_passToDialog;
};

class CRecordingEdit : public CEdit {
public:
    CRecordingEdit(Log& log, bool keep) : m_log(log), m_keep(keep) {}
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN) m_log.push_back("edit");
        return msg->message == WM_KEYDOWN && m_keep;
    }

private:
    Log& m_log;
    bool m_keep;
};

// Restores the application's main window after a test.
struct MainWindow {
    explicit MainWindow(CWnd* wnd) : previous(TestApp().m_pMainWnd) { TestApp().m_pMainWnd = wnd; }
    ~MainWindow() { TestApp().m_pMainWnd = previous; }
    CWnd* previous;
};
}  // namespace

TEST(PreTranslate, KeyInAPageEditWalksUpToTheDialog) {
    struct Case {
        const char* keeper;  // who keeps the key down: "", "edit", "page", "dialog"
        Log walk;
        const char* typed;
    };
    const Case cases[] = {
        // The dialog passes it to IsDialogMessage, which delivers it to the edit.
        {"", {"edit", "page", "dialog"}, "a"},
        {"dialog", {"edit", "page", "dialog"}, ""},
        {"page", {"edit", "page"}, ""},
        {"edit", {"edit"}, ""},
    };
    for (const Case& c : cases) {
        Log log;
        std::string keeper = c.keeper;
        CRecordingDialog dialog(log, "dialog", keeper == "dialog", true);
        ASSERT_TRUE(dialog.Create(IDD_PLAIN, CWnd::GetDesktopWindow()));
        MainWindow main(&dialog);
        CRecordingDialog page(log, "page", keeper == "page", false);
        ASSERT_TRUE(page.Create(IDD_PAGE, &dialog));
        CRecordingEdit edit(log, keeper == "edit");
        ASSERT_TRUE(edit.SubclassDlgItem(IDC_PAGE_EDIT, &page));
        dialog.ShowWindow(SW_SHOW);
        edit.SetFocus();

        PostKey(edit.m_hWnd, 'A');
        PumpPending();
        EXPECT_EQ(c.walk, log) << "kept by " << keeper;
        EXPECT_EQ(c.typed, TextOf(edit.m_hWnd)) << "kept by " << keeper;
    }
}

TEST(PreTranslate, PopUpsWalkThroughTheirOwnerAndOthersEndWithTheMainWindow) {
    Log log;
    CRecordingDialog mainDialog(log, "main", false, true);
    ASSERT_TRUE(mainDialog.Create(IDD_PLAIN, CWnd::GetDesktopWindow()));
    MainWindow main(&mainDialog);

    // Owned by the main window: its parent in the walk is its owner.
    CRecordingDialog owned(log, "owned", false, false);
    ASSERT_TRUE(owned.Create(IDD_PLAIN, &mainDialog));
    PostKey(owned.GetDlgItem(IDOK)->m_hWnd, VK_SPACE);
    PumpPending();
    EXPECT_EQ((Log{"owned", "main"}), log);

    // A top-level window of its own still ends with the main window.
    log.clear();
    CRecordingDialog other(log, "other", false, false);
    ASSERT_TRUE(other.Create(IDD_PLAIN, CWnd::GetDesktopWindow()));
    PostKey(other.GetDlgItem(IDOK)->m_hWnd, VK_SPACE);
    PumpPending();
    EXPECT_EQ((Log{"other", "main"}), log);
}
