// The host's tray icon, its menu and About box, and the device texts it
// gives the SIP user agent.
#include "FakeWindows.h"
#include "LoginTestSupport.h"

#include "Kestrin.UI.Dialogs/Login/KNLoginBKDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "host/CKestrinIMApp.h"
#include "resource.h"

#include <afx/CMenu.h>
#include <afx/CProbeWriter.h>

#include <iphlpapi.h>

using namespace Kestrin::UI::Dialogs;

namespace {

// What a thread timer found open in a modal loop of this thread and closed.
struct ModalSeen {
    std::string menuItems;  // the texts of a pop-up menu, '|' between them
    std::string dialogText; // the title of a dialog
};
ModalSeen g_seen;

// Walks only this thread's top-level windows and returns the first visible one whose class name
// matches and, when a title is given, whose title matches exactly; null when none does. Class
// names are read into 63 characters and titles into 127, so longer ones are compared cut short.
HWND FindOwnWindow(const char* className, const char* title = nullptr) {
    struct Search {
        const char* cls;
        const char* title;
        HWND found;
    } search{className, title, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM p) -> BOOL {
            // The LPARAM carries the address of the caller's stack record, which stays valid
            // because the enumeration finishes before the call returns.
            auto* s = reinterpret_cast<Search*>(p);
            char name[64] = {};
            ::GetClassNameA(h, name, sizeof name);
            char text[128] = {};
            ::GetWindowTextA(h, text, sizeof text);
            // Hidden windows are passed over, so a menu or dialog that was closed but not yet
            // destroyed is not taken for the one now open.
            if (std::string(name) == s->cls && ::IsWindowVisible(h) &&
                (s->title == nullptr || std::string(text) == s->title)) {
                s->found = h;
                // Returning FALSE stops the enumeration at the first match.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Runs inside the menu's or dialog's own loop: reads what is open, closes it.
void CALLBACK CloseModal(HWND, UINT, UINT_PTR id, DWORD) {
    // "#32768" is the system class of a pop-up menu window; MN_GETHMENU asks that window for the
    // menu it shows, so its items can be read by position.
    if (HWND menu = FindOwnWindow("#32768")) {
        HMENU items = reinterpret_cast<HMENU>(::SendMessageA(menu, MN_GETHMENU, 0, 0));
        for (int i = 0; i < ::GetMenuItemCount(items); ++i) {
            char text[64] = {};
            ::GetMenuStringA(items, i, text, sizeof text, MF_BYPOSITION);
            // Separators have no text and are skipped; two items A and B give "A|B", in the order
            // the menu lists them.
            if (*text != '\0') g_seen.menuItems += (g_seen.menuItems.empty() ? "" : "|") + std::string(text);
        }
        ::EndMenu();
        ::KillTimer(nullptr, id);
    } else if (HWND dialog = FindOwnWindow("#32770", "关于 Vonari")) {
        // After the menu or dialog is closed the timer is killed; while neither is open it stays
        // armed and looks again on each 50 ms tick.
        g_seen.dialogText = "关于 Vonari";
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        ::KillTimer(nullptr, id);
    }
}

// Starts a logged-out host for each test and points the main window's incoming-call slot at a
// recorder, so a tray click that asks to show an incoming call can be checked without a real call.
class TrayTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // A failed start ends SetUp here, before the slot is set.
        ASSERT_NO_FATAL_FAILURE(StartHost());
        Inside(MainWindow()).IncomingCallSlot() = &incoming_;
    }
    void TearDown() override {
        // The slot is cleared before the base teardown so the main window holds no pointer into
        // this fixture once teardown begins; the null check lets teardown run when there is no
        // host.
        if (host_ != nullptr) Inside(MainWindow()).IncomingCallSlot() = nullptr;
        HostTest::TearDown();
    }
    // Sends the tray callback message the way the shell does: wParam 1 is the icon's id, the uID
    // checked in the first test, and lParam is the mouse message. Pumping afterwards lets anything
    // the handler posted run before the caller checks.
    void Notify(UINT mouse) {
        host_->SendMessage(CKestrinIMDlg::kTrayMessage, 1, mouse);
        PumpPending();
    }
    RecordingIncomingCall incoming_;
};

TEST_F(TrayTest, TheTrayIconIsAddedOfflineWithTheProgramsTip) {
    const Json::Value tray = Snapshot(host_.get())["state"]["tray"];
    EXPECT_TRUE(tray["added"].asBool());
    EXPECT_EQ("offline", tray["icon"].asString());
    EXPECT_EQ(CProbeWriter::ToUtf8("Vonari-免费电话轻松打"), tray["tip"].asString());
    const NOTIFYICONDATAA& record = host_->GetTrayRecord();
    // The record must carry its own size and point its callback at the host with the same message
    // and id that Notify sends.
    EXPECT_EQ(sizeof(NOTIFYICONDATAA), record.cbSize);
    EXPECT_EQ(host_->GetSafeHwnd(), record.hWnd);
    EXPECT_EQ(1u, record.uID);
    EXPECT_EQ(CKestrinIMDlg::kTrayMessage, record.uCallbackMessage);
    EXPECT_NE(nullptr, record.hIcon);
    // The host itself is never seen.
    EXPECT_FALSE(host_->IsWindowVisible());
    // The tool-window style keeps the hidden host off the taskbar.
    EXPECT_TRUE(host_->GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_EQ("KestrinIM", TextOf(host_.get()));
}

TEST_F(TrayTest, ClicksBeforeLoginShowTheLoginWindow) {
    // A left click brings back a hidden login window, shown and not minimised.
    LoginWindow()->ShowWindow(SW_HIDE);
    Notify(WM_LBUTTONDOWN);
    EXPECT_TRUE(LoginWindow()->IsWindowVisible());
    EXPECT_FALSE(LoginWindow()->IsIconic());

    // With the main window shown before any login, a double click hides it again and shows the
    // login window instead.
    MainWindow()->ShowWindow(SW_SHOW);
    LoginWindow()->ShowWindow(SW_HIDE);
    Notify(WM_LBUTTONDBLCLK);
    EXPECT_FALSE(MainWindow()->IsWindowVisible());
    EXPECT_TRUE(LoginWindow()->IsWindowVisible());

    ::SetTimer(nullptr, 0, 50, &CloseModal);
    // The timer is armed first so it can run inside a menu loop if one opens. No menu opens before
    // login, so nothing is recorded.
    g_seen = {};
    Notify(WM_RBUTTONDOWN);
    EXPECT_EQ("", g_seen.menuItems);
    // A mouse move over the icon is ignored.
    Notify(WM_MOUSEMOVE);
    EXPECT_FALSE(MainWindow()->IsWindowVisible());
}

TEST_F(TrayTest, ClicksWhileLoggedInToggleAndShowTheMainWindowAndItsMenu) {
    host_->ShowMainWindow();
    ASSERT_TRUE(host_->IsLoggedIn());
    EXPECT_EQ("online", Snapshot(host_.get())["state"]["tray"]["icon"].asString());

    // While logged in the left click toggles: the first minimises the visible main window, the
    // second restores it.
    Notify(WM_LBUTTONDOWN);
    EXPECT_TRUE(MainWindow()->IsIconic());
    Notify(WM_LBUTTONDOWN);
    EXPECT_FALSE(MainWindow()->IsIconic());
    EXPECT_TRUE(MainWindow()->IsWindowVisible());

    MainWindow()->ShowWindow(SW_HIDE);
    Notify(WM_LBUTTONDBLCLK);
    EXPECT_TRUE(MainWindow()->IsWindowVisible());
    // A double click records nothing while the icon is not flashing; while it flashes, the same
    // double click asks the main window to show the incoming call.
    EXPECT_EQ("", incoming_.Take());
    host_->SetFlashing(true);
    Notify(WM_LBUTTONDBLCLK);
    EXPECT_EQ("ShowIncoming", incoming_.Take());
    host_->SetFlashing(false);

    // The pop-up menu runs its own modal loop inside the right-click handler, so only a thread
    // timer firing in that loop can read its items and close it; EndMenu lets Notify return.
    g_seen = {};
    ::SetTimer(nullptr, 0, 50, &CloseModal);
    Notify(WM_RBUTTONDOWN);
    // The logged-in menu has exactly two items, in this order.
    EXPECT_EQ("显示|退出", g_seen.menuItems);
}

TEST_F(TrayTest, TheTrayMenusCommands) {
    host_->ShowMainWindow();
    MainWindow()->ShowWindow(SW_HIDE);
    // The commands are sent straight to the main window, as the menu would send them.
    MainWindow()->SendMessage(WM_COMMAND, ID_TRAY_SHOW);
    EXPECT_TRUE(MainWindow()->IsWindowVisible());

    // During a call the exit command is refused with a notice and the tray icon stays.
    MainWindow()->CallDialling();
    MainWindow()->SendMessage(WM_COMMAND, ID_TRAY_EXIT);
    EXPECT_TRUE(NoticeBox()->IsWindowVisible());
    EXPECT_EQ("通话中无法关闭！", NoticeBox()->GetLine(0));
    EXPECT_TRUE(Snapshot(host_.get())["state"]["tray"]["added"].asBool());

    // Once the call is over the same command closes the host; the host object still answers the
    // snapshot afterwards.
    MainWindow()->CallOver();
    MainWindow()->SendMessage(WM_COMMAND, ID_TRAY_EXIT);
    // The host closed: its tray icon is gone.
    EXPECT_FALSE(Snapshot(host_.get())["state"]["tray"]["added"].asBool());
}

TEST_F(TrayTest, TheSystemMenuOpensTheAboutBox) {
    // The host's system menu carries an extra About item under kAboutCommand, found by command id
    // rather than position.
    CMenu* menu = host_->GetSystemMenu(FALSE);
    ASSERT_NE(nullptr, menu);
    char text[64] = {};
    // GetMenuStringA returns 0 when no item has that id, so the ASSERT stops the test before the
    // text is compared.
    ASSERT_GT(::GetMenuStringA(menu->GetSafeHmenu(), CKestrinIMDlg::kAboutCommand, text, sizeof text, MF_BYCOMMAND),
              0);
    EXPECT_EQ("关于 KestrinIM(&A)...", std::string(text));
    g_seen = {};
    ::SetTimer(nullptr, 0, 50, &CloseModal);
    // SendMessage returns only after the About box's modal loop ends, which the timer brings about
    // by posting IDOK, so the title is recorded by the time the next line checks it.
    host_->SendMessage(WM_SYSCOMMAND, CKestrinIMDlg::kAboutCommand);
    EXPECT_EQ("关于 Vonari", g_seen.dialogText);
    // The drag-icon query is answered with the large icon handle, which must be set.
    EXPECT_EQ(reinterpret_cast<LRESULT>(host_->GetIcon(TRUE)), host_->SendMessage(WM_QUERYDRAGICON));
    EXPECT_NE(nullptr, host_->GetIcon(TRUE));
}

// WindowOfRunningCopy chooses, from the saved last-login result and auto-login flag, the title of
// the window a second copy brings forward and the number in mutexToClose. After a failed last
// login both depend on the auto-login flag; after a successful one they are the same whatever the
// flag.
TEST(SecondCopy, BringsForwardTheWindowTheFirstCopysStateNames) {
    const struct {
        bool lastLoginSucceeded;
        bool autoLogin;
        const char* title;
        int mutexClosed;
    } rows[] = {
        {false, false, "登录", 1},
        {false, true, "Vonari登录", 2},
        {true, false, "Vonari", 0},
        {true, true, "Vonari", 0},
    };
    for (const auto& row : rows) {
        const CKestrinIMApp::OtherCopy other = CKestrinIMApp::WindowOfRunningCopy(row.lastLoginSucceeded, row.autoLogin);
        EXPECT_EQ(std::string(row.title), other.title);
        EXPECT_EQ(row.mutexClosed, other.mutexToClose);
    }
    // BringForward returns false when no window has the title.
    EXPECT_FALSE(CKestrinIMApp::BringForward("no window has this title"));
}

// Each byte is written in upper-case hex without its leading zero and the results are joined with
// nothing between them: 0x00 gives "0", 0x1A gives "1A" and 0x0C gives "C". So six zero bytes make
// "000000" and no bytes make an empty text.
TEST(DeviceTexts, TheMacAddressTextJoinsBytesWithoutLeadingZeros) {
    const struct {
        std::vector<BYTE> bytes;
        const char* text;
    } rows[] = {
        {{0x00, 0x1A, 0x2B, 0x0C, 0x3D, 0x4E}, "01A2BC3D4E"},
        {{0xFA, 0x1D, 0x7D, 0x91, 0xA5, 0x87}, "FA1D7D91A587"},
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "000000"},
        {{}, ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.text, std::string(CKestrinIMDlg::FormatMacAddressText(row.bytes.data(),
                                                                            static_cast<UINT>(row.bytes.size()))));
    }
    // This machine's own text is its first adapter's bytes, so formatted.
    std::vector<BYTE> buffer(64 * sizeof(IP_ADAPTER_INFO));
    ULONG size = static_cast<ULONG>(buffer.size());
    // When the call fails, for example because the buffer is too small or there is no adapter, the
    // host's own text must be empty.
    if (::GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size) == NO_ERROR) {
        const auto* first = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data());
        EXPECT_EQ(std::string(CKestrinIMDlg::FormatMacAddressText(first->Address, first->AddressLength)),
                  std::string(CKestrinIMDlg::GetMacAddressText()));
    } else {
        EXPECT_EQ("", std::string(CKestrinIMDlg::GetMacAddressText()));
    }
}

TEST(DeviceTexts, TheVersionTextIsMajorMinorBuild) {
    // The text is the three numbers in decimal, joined by dots.
    EXPECT_EQ("6.1.7601", std::string(CKestrinIMDlg::FormatOsVersionText(6, 1, 7601)));
    EXPECT_EQ("10.0.19045", std::string(CKestrinIMDlg::FormatOsVersionText(10, 0, 19045)));
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    // GetVersionExA can report a version chosen by the program's compatibility manifest; the
    // host's text is compared with this same call, so the two agree either way.
    ASSERT_TRUE(::GetVersionExA(&version));
    EXPECT_EQ(std::to_string(version.dwMajorVersion) + "." + std::to_string(version.dwMinorVersion) + "." +
                  std::to_string(version.dwBuildNumber),
              std::string(CKestrinIMDlg::GetOsVersionText()));
}

}  // namespace
