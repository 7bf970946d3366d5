// Message maps: the creation hook, the handlers' arguments, the chain to the
// base class's map, Default(), and exceptions that escape a handler.
#include <gtest/gtest.h>

#include <afx/afxwin.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "AfxTestSupport.h"

namespace {
// In the WM_APP range, so it clashes with no system message; it reaches OnCustom through
// ON_MESSAGE.
const UINT WM_TEST_CUSTOM = WM_APP + 7;
// Its number is known only at run time, so it is a global set before the tests run and mapped with
// ON_REGISTERED_MESSAGE.
const UINT g_registered = ::RegisterWindowMessageA("VonariAfxTestRegistered");

// Each handler appends one formatted line to log, so a test sends a message and compares the log
// to learn which handler ran and with what arguments.
class CRecordingWnd : public CWnd {
public:
    std::vector<std::string> log;
    // Returned from OnCreate; -1 makes CreateEx fail.
    int createAnswer = 0;
    bool throwOnTimer = false;

    BOOL CreatePopup() {
        return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "记录", WS_POPUP, 10, 10, 200, 100,
                        nullptr, nullptr);
    }

protected:
    // Formats into a 128-byte buffer; vsnprintf cuts longer lines short.
    void Record(const char* format, ...) {
        char text[128];
        va_list args;
        va_start(args, format);
        vsnprintf(text, sizeof text, format, args);
        va_end(args);
        log.push_back(text);
    }
    // Logs the name from the CREATESTRUCT, showing that the object received WM_NCCREATE from
    // inside CreateEx, before CreateEx returned.
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT cs) {
        Record("NcCreate %s", cs->lpszName);
        return CWnd::OnNcCreate(cs);
    }
    afx_msg int OnCreate(LPCREATESTRUCT cs) {
        Record("Create");
        // A refusal of -1 from the base wins over createAnswer.
        if (CWnd::OnCreate(cs) == -1) return -1;
        return createAnswer;
    }
    afx_msg void OnDestroy() {
        Record("Destroy");
        CWnd::OnDestroy();
    }
    // Only records: the windows live on the test's stack, so nothing here deletes them.
    void PostNcDestroy() override { Record("PostNcDestroy"); }
    afx_msg void OnLButtonDown(UINT flags, CPoint point) {
        Record("LButtonDown %u %ld,%ld", flags, point.x, point.y);
    }
    afx_msg void OnRButtonUp(UINT flags, CPoint point) {
        Record("RButtonUp %u %ld,%ld", flags, point.x, point.y);
    }
    afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags) {
        Record("KeyDown %u %u %u", ch, repeat, flags);
    }
    afx_msg void OnTimer(UINT_PTR id) {
        // Thrown as a CFileException pointer out of the handler; the message loop catches it and
        // the test application counts it.
        if (throwOnTimer) AfxThrowFileException(CFileException::fileNotFound, 2, "x.ini");
        Record("Timer %u", static_cast<unsigned>(id));
    }
    afx_msg void OnSize(UINT type, int cx, int cy) { Record("Size %u %d %d", type, cx, cy); }
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
        // wParam arrives as a CWnd pointer compared with this, and lParam splits into the hit-test
        // code and the mouse message.
        Record("SetCursor %d %u 0x%x", wnd == this, hitTest, message);
        return TRUE;
    }
    afx_msg LRESULT OnNcHitTest(CPoint point) {
        Record("NcHitTest %ld,%ld", point.x, point.y);
        // The return value becomes the message result, which the test expects back.
        return HTCAPTION;
    }
    afx_msg BOOL OnSetText(LPCSTR text) {
        Record("SetText %s", text);
        return CWnd::OnSetText(text);  // the text still reaches the window
    }
    // Gets the command ID itself, one of 300 to 309 inclusive.
    afx_msg void OnRange(UINT id) { Record("Range %u", id); }
    afx_msg LRESULT OnCustom(WPARAM wParam, LPARAM lParam) {
        Record("Custom %u %ld", static_cast<unsigned>(wParam), static_cast<long>(lParam));
        return 42;
    }
    afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM) {
        Record("Registered %u", static_cast<unsigned>(wParam));
        return 7;
    }
    DECLARE_MESSAGE_MAP()
};

// ON_COMMAND_RANGE covers IDs 300 through 309, so a command with ID 310 finds no entry here.
BEGIN_MESSAGE_MAP(CRecordingWnd, CWnd)
    ON_WM_NCCREATE()
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
    ON_WM_NCHITTEST()
    ON_WM_SETTEXT()
    ON_COMMAND_RANGE(300, 309, &CRecordingWnd::OnRange)
    ON_MESSAGE(WM_TEST_CUSTOM, &CRecordingWnd::OnCustom)
    ON_REGISTERED_MESSAGE(g_registered, &CRecordingWnd::OnRegistered)
END_MESSAGE_MAP()

// A derived map overrides one command and inherits the rest.
class CDerivedWnd : public CRecordingWnd {
protected:
    // Replaces only ID 300; the base map's range still handles 301 to 309.
    afx_msg void OnFirst() { Record("Derived 300"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedWnd, CRecordingWnd)
    ON_COMMAND(300, &CDerivedWnd::OnFirst)
END_MESSAGE_MAP()
}  // namespace

TEST(MessageMap, CreationHookBringsCreateMessagesToTheObject) {
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreatePopup());
    HWND h = wnd.m_hWnd;
    // The creation messages come first, before the size and move that follow.
    ASSERT_GE(wnd.log.size(), 2u);
    EXPECT_EQ((std::vector<std::string>{"NcCreate 记录", "Create"}),
              std::vector<std::string>(wnd.log.begin(), wnd.log.begin() + 2));
    // While the window lives, the object is in the permanent map under its handle.
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(h));
    EXPECT_EQ("记录", TextOf(h));

    wnd.log.clear();
    ASSERT_TRUE(wnd.DestroyWindow());
    // Destroying logs just these two, clears m_hWnd and drops the handle from the permanent map.
    EXPECT_EQ((std::vector<std::string>{"Destroy", "PostNcDestroy"}), wnd.log);
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
}

// AfxHookWindowCreate arms the hook for wnd; the CS_IME window made first must be passed over and
// the next window created on this thread attached to wnd.
TEST(MessageMap, CreationHookLeavesInputMethodWindowsAlone) {
    // An input method may make its own window first, inside the very call that
    // creates ours; its class carries CS_IME whatever it is named.
    WNDCLASSA wc{};
    wc.style = CS_IME;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "VonariTestInputMethodUi";
    // ERROR_CLASS_ALREADY_EXISTS lets the test run again in the same process.
    ASSERT_TRUE(::RegisterClassA(&wc) || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS);

    CRecordingWnd wnd;
    AfxHookWindowCreate(&wnd);
    HWND ime = ::CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    HWND ours = ::CreateWindowExA(0, AfxRegisterWndClass(0), "记录", WS_POPUP, 0, 0, 50, 50,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    EXPECT_TRUE(AfxUnhookWindowCreate());  // the hook found its window
    ASSERT_NE(nullptr, ime);
    ASSERT_NE(nullptr, ours);
    EXPECT_EQ(ours, wnd.m_hWnd);
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(ours));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(ime));
    ASSERT_FALSE(wnd.log.empty());
    EXPECT_EQ("NcCreate 记录", wnd.log.front());
    ::DestroyWindow(ime);
}

// OnCreate answers -1, so CreateEx fails, m_hWnd stays null and PostNcDestroy is the last line
// logged.
TEST(MessageMap, RefusedCreationLeavesNoWindowBehind) {
    CRecordingWnd wnd;
    wnd.createAnswer = -1;
    EXPECT_FALSE(wnd.CreatePopup());
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    ASSERT_FALSE(wnd.log.empty());
    EXPECT_EQ("PostNcDestroy", wnd.log.back());
}

TEST(MessageMap, HandlersGetTheFrameworksArguments) {
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreatePopup());
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        const char* logged;
    };
    // Worked values: MK_LBUTTON | MK_SHIFT is 1 | 4 = 5; the low word 0xFFFB of MAKELPARAM(-5, 7)
    // reads back as -5; the WM_KEYDOWN lParam splits into repeat 3 from the low word and flags
    // 0x1E = 30 from the high word, and 'A' is 65.
    const Case cases[] = {
        // Points are signed: a press left of the window arrives negative.
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(-5, 7), 0, "LButtonDown 5 -5,7"},
        {WM_RBUTTONUP, 0, MAKELPARAM(30, 40), 0, "RButtonUp 0 30,40"},
        {WM_KEYDOWN, 'A', 3 | (0x1E << 16), 0, "KeyDown 65 3 30"},
        {WM_TIMER, 17, 0, 0, "Timer 17"},
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80), 0, "Size 0 120 80"},
        {WM_NCHITTEST, 0, MAKELPARAM(-20, 300), HTCAPTION, "NcHitTest -20,300"},
        {WM_COMMAND, MAKEWPARAM(305, 0), 0, 0, "Range 305"},
        {WM_TEST_CUSTOM, 9, -3, 42, "Custom 9 -3"},
        {g_registered, 4, 0, 7, "Registered 4"},
    };
    for (const Case& c : cases) {
        wnd.log.clear();
        // Void handlers yield 0; the others' return values come back through SendMessage.
        LRESULT result = ::SendMessageA(wnd.m_hWnd, c.message, c.wParam, c.lParam);
        EXPECT_EQ(c.result, result) << c.logged;
        // Exactly one line per message, so no second mapped handler ran.
        ASSERT_EQ(1u, wnd.log.size()) << c.logged;
        EXPECT_EQ(c.logged, wnd.log[0]);
    }
    // WM_SETCURSOR hands over the window object and both halves of lParam.
    wnd.log.clear();
    ::SendMessageA(wnd.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd.m_hWnd),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // The first 1 means the CWnd passed in is this window; then 1 is HTCLIENT and 0x200 is
    // WM_MOUSEMOVE.
    EXPECT_EQ((std::vector<std::string>{"SetCursor 1 1 0x200"}), wnd.log);
}

TEST(MessageMap, DefaultPassesTheMessageOnAndUnmappedMessagesReachTheWindow) {
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreatePopup());
    wnd.log.clear();
    // SetWindowText sends WM_SETTEXT, so OnSetText logs it, and because it calls the base handler
    // the window text changes too.
    wnd.SetWindowText("新标题");
    EXPECT_EQ((std::vector<std::string>{"SetText 新标题"}), wnd.log);
    EXPECT_EQ("新标题", TextOf(wnd.m_hWnd));
    // A command outside every entry is left to DefWindowProc.
    wnd.log.clear();
    ::SendMessageA(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(310, 0), 0);
    // 310 is past the 300 to 309 range, so no handler logs.
    EXPECT_TRUE(wnd.log.empty());
}

// 300 goes to the derived entry, 301 falls through to the base range, and the custom message to
// the base ON_MESSAGE.
TEST(MessageMap, DerivedEntriesComeFirstAndTheBaseMapStillAnswers) {
    CDerivedWnd wnd;
    ASSERT_TRUE(wnd.CreatePopup());
    wnd.log.clear();
    ::SendMessageA(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(300, 0), 0);
    ::SendMessageA(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(301, 0), 0);
    ::SendMessageA(wnd.m_hWnd, WM_TEST_CUSTOM, 1, 2);
    EXPECT_EQ((std::vector<std::string>{"Derived 300", "Range 301", "Custom 1 2"}), wnd.log);
}

TEST(MessageMap, ExceptionFromAHandlerEndsOnlyThatMessage) {
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreatePopup());
    int before = TestApp().escapedExceptions;
    // Posted and pumped rather than sent, so the message passes through the application's loop,
    // where escaped exceptions are counted and their message kept.
    wnd.throwOnTimer = true;
    ::PostMessageA(wnd.m_hWnd, WM_TIMER, 5, 0);
    PumpPending();
    EXPECT_EQ(before + 1, TestApp().escapedExceptions);
    EXPECT_EQ(static_cast<UINT>(WM_TIMER), TestApp().lastEscapedMessage);
    // The window works on.
    wnd.throwOnTimer = false;
    wnd.log.clear();
    ::PostMessageA(wnd.m_hWnd, WM_TIMER, 6, 0);
    PumpPending();
    EXPECT_EQ((std::vector<std::string>{"Timer 6"}), wnd.log);
}

// No child 999 exists on this pop-up, so GetDlgItem returns null.
TEST(MessageMap, NullWindowPointerGivesNullHandle) {
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreatePopup());
    // The program writes GetDlgItem(id)->GetSafeHwnd() for controls that may be missing.
    EXPECT_EQ(nullptr, wnd.GetDlgItem(999)->GetSafeHwnd());
}
