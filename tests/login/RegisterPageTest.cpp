// The registration page: asking the service for a password by SMS and
// finishing with it, as a user does it from the login page's links.
#include "LoginTestSupport.h"

#include "Kestrin.UI.Dialogs/Login/KNLoginBKDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginWaitDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/Login/ILoginHost.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRegDialog.h"
#include "core/AppGlobals.h"
#include "core/ServiceSettings.h"
#include "skin/SkinManager.h"

#include <afx/IClock.h>
#include <afx/IShellLauncher.h>

#include <cstdlib>

#include "Dravo.Drawing/GdiplusSession.h"

using namespace Kestrin::UI::Dialogs;

namespace {

// Each call is recorded as operation, file and show command joined by spaces, and nothing is
// opened.
class RecordingShell : public IShellLauncher {
public:
    HINSTANCE Execute(HWND, const char* operation, const char* file, const char*, const char*, int show) override {
        launched.push_back(std::string(operation ? operation : "") + " " + (file ? file : "") + " " +
                           std::to_string(show));
        // A value above 32, which callers of ShellExecute-style launchers take as success.
        return reinterpret_cast<HINSTANCE>(42);
    }
    std::vector<std::string> launched;
};


// What the registration page asks of the host, recorded instead of sent.
class RecordingLoginHost : public ILoginHost {
public:
    // Returns the window from GetLoginWindow; every other call is ignored or answered as not
    // logged in.
    explicit RecordingLoginHost(KNLoginBKDialog* window) : window_(window) {}
    void Logout() override {}
    void Login(CString, CString) override {}
    bool ConnectForRegistration(CString phone, CString) override {
        requests.push_back(phone.GetString());
        return true;
    }
    bool IsLoggedIn() const override { return false; }
    void SetSettingsAutoLogin(bool) override {}
    KNLoginBKDialog* GetLoginWindow() override { return window_; }
    std::vector<std::string> requests;

private:
    KNLoginBKDialog* window_;
};

// A calendar that stands still until a test moves it.
class StillClock : public IClock {
public:
    // TickCount stays real so the message loop's timing is unchanged; only the calendar time is
    // held, as seconds since 1970 in __time64_t.
    explicit StillClock(__time64_t now) : now(now) {}
    DWORD TickCount() override { return ::GetTickCount(); }
    __time64_t Now() override { return now; }
    __time64_t now;
};

// The page as it paints itself (WM_PRINT), as 32-bit pixels, top row first.
std::vector<COLORREF> PaintedPixels(CWnd* page, CSize* size) {
    // Only the client area is captured, matching PRF_CLIENT below, so size is the client size.
    CRect client;
    page->GetClientRect(&client);
    *size = client.Size();
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, size->cx, size->cy);
    // The bitmap is selected out again before GetDIBits, which must not be given a bitmap still
    // selected into a DC.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // WM_PRINT makes the page paint into the memory DC whether or not it is on screen or covered.
    page->SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    ::SelectObject(memory, old);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size->cx;
    // A negative height asks for a top-down DIB, so row 0 is the top row and pixel (x, y) lies at
    // y * cx + x.
    info.bmiHeader.biHeight = -size->cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Multiplied in size_t so a large client area cannot overflow int.
    std::vector<COLORREF> pixels(static_cast<size_t>(size->cx) * size->cy);
    ::GetDIBits(memory, bitmap, 0, size->cy, pixels.data(), &info, DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

// How far a painted area lies from a picture file drawn over the same size:
// the sum of the colour differences over the rectangle.
long long DistanceTo(const std::vector<COLORREF>& painted, CSize size, const CString& picturePath, CRect area) {
    // Returns -1 when the picture cannot be loaded, which the tests assert against; otherwise the
    // picture is stretched to the page's full size so its coordinates line up with the painted
    // pixels.
    GdiplusImagePtr picture = Dravo::Drawing::NewGdiplusImage(picturePath);
    if (!Dravo::Drawing::IsImageLoaded(picture.get())) return -1;
    Gdiplus::Bitmap scaled(size.cx, size.cy, PixelFormat32bppRGB);
    {
        Gdiplus::Graphics graphics(&scaled);
        graphics.DrawImage(picture.get(), 0, 0, size.cx, size.cy);
    }
    // For example, a painted pixel of (10, 20, 30) against a picture pixel of (12, 18, 30) adds 2
    // + 2 + 0 = 4.
    long long distance = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            Gdiplus::Color c;
            scaled.GetPixel(x, y, &c);
            const COLORREF p = painted[static_cast<size_t>(y) * size.cx + x];  // 0x00RRGGBB from the DIB
            distance += std::abs(static_cast<int>((p >> 16) & 0xFF) - c.GetR()) +
                        std::abs(static_cast<int>((p >> 8) & 0xFF) - c.GetG()) + std::abs(static_cast<int>(p & 0xFF) - c.GetB());
        }
    }
    return distance;
}

// Starts a host before each test, so every test begins on the login page of a fresh host.
class RegisterPageTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartHost());
    }
    // A click on one of the login page's links ("注册账号" 0, "找回密码" 1).
    void OpenRegisterPage(int link, const std::string& typedAccount = "") {
        KNLoginDialog* page = LoginPage();
        if (!typedAccount.empty()) {
            CWnd* account = page->GetDlgItem(KNLoginDialog::IDC_ACCOUNT);
            account->SetWindowText("");
            TypeInto(account, typedAccount);
        }
        // The link's centre comes from the page's probe; the mouse move goes first so the page
        // sees the pointer over the link before the click, as with a real mouse.
        const CPoint at = Inside(page).Link(link).m_rect.CenterPoint();
        page->PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        PumpPending();
        ClickAt(page, at);
        // Fails unless the click swapped the pages: register page shown, login page hidden.
        ASSERT_TRUE(RegisterPage()->IsWindowVisible());
        ASSERT_FALSE(LoginPage()->IsWindowVisible());
    }
    CWnd* Phone() const { return RegisterPage()->GetDlgItem(KNRegDialog::IDC_PHONE); }
    CWnd* Password() const { return RegisterPage()->GetDlgItem(KNRegDialog::IDC_PASSWORD); }
    // Slots are positions in the probe's button list; the tests below use 2 to request the SMS, 3
    // as the greyed request button, 4 to finish and 5 to go back.
    void ClickButton(int slot) {
        ClickAt(RegisterPage(), Inside(RegisterPage()).Button(slot).m_rect.CenterPoint());
    }
    // Replaces the phone text and clicks the request button; the answer arrives later.
    void Request(const std::string& phone) {
        Phone()->SetWindowText("");
        TypeInto(Phone(), phone);
        ClickButton(2);
    }
    // The tip panel's text counts only while the panel is in its Normal state; otherwise the tip
    // reads as empty even if text remains.
    std::string Tip() const {
        const auto& tip = RegisterPage()->GetPanel(3);
        return tip.m_state == Dravo::UI::DRControl::Normal ? tip.m_text.GetString() : "";
    }
    bool CountdownLineShown() const { return RegisterPage()->GetPanel(0).m_state == Dravo::UI::DRControl::Normal; }
    // The countdown starts with the service's answer, at the program's next poll.
    bool CountdownRuns() const { return RegisterPage()->GetLiveTimers().count(KNRegDialog::kCountdownTimer) != 0; }
    // A hidden button has an empty rectangle in the probe, so a non-empty one means it is shown.
    bool GreyedButtonShown() const { return !Inside(RegisterPage()).Button(3).m_rect.IsRectEmpty(); }
    bool RequestButtonShown() const { return !Inside(RegisterPage()).Button(2).m_rect.IsRectEmpty(); }
};

// Whether one child window lies above another among their siblings.
bool IsAbove(HWND upper, HWND lower) {
    for (HWND h = ::GetWindow(upper, GW_HWNDNEXT); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h == lower) return true;
    }
    return false;
}

// Counts direct children only, not their own children.
int ChildWindowsOf(CWnd* window) {
    int n = 0;
    for (HWND h = ::GetWindow(window->GetSafeHwnd(), GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) ++n;
    return n;
}

TEST_F(RegisterPageTest, IsMadeAtItsFirstShowingAsItWasMadeAtTheStart) {
    const struct {
        const char* name;
        int link;  // -1: shown by the login window itself
    } rows[] = {{"注册账号", 0}, {"找回密码", 1}, {"the login window", -1}};
    // Each row restarts the host, so every way of showing the page is tried on a host that has not
    // made it yet.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StopHost();
        ASSERT_NO_FATAL_FAILURE(StartHost());
        // The start makes the login page alone.
        EXPECT_EQ(nullptr, LoginWindow()->RegisterPageIfMade());
        // One child, the login page, before any showing.
        EXPECT_EQ(1, ChildWindowsOf(LoginWindow()));

        if (row.link >= 0) {
            OpenRegisterPage(row.link, "13800138000");
        } else {
            // Called with false, which the checks below show brings up the registration page.
            LoginWindow()->ShowLoginOrRegister(false);
        }
        KNRegDialog* page = LoginWindow()->RegisterPageIfMade();
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(2, ChildWindowsOf(LoginWindow()));
        EXPECT_TRUE(page->IsWindowVisible());
        EXPECT_FALSE(LoginPage()->IsWindowVisible());
        // Over the login page, which it slides in over and out from, and
        // covering the window.
        EXPECT_TRUE(IsAbove(page->GetSafeHwnd(), LoginPage()->GetSafeHwnd()));
        CRect placed;
        page->GetWindowRect(&placed);
        LoginWindow()->ScreenToClient(&placed);
        // The page covers the login window's full 500 by 300 client area.
        EXPECT_EQ(CRect(0, 0, 500, 300), placed);
        // Only the second link (index 1) opens mode 1; the first link and the window's own call
        // give mode 0.
        EXPECT_EQ(row.link == 1 ? 1 : 0, page->GetMode());
        // The account typed on the login page is carried over only when a link opened the page.
        EXPECT_EQ(row.link >= 0 ? "13800138000" : "", TextOf(Phone()));
        EXPECT_EQ(BST_CHECKED, page->IsDlgButtonChecked(KNRegDialog::IDC_TERMS));
        // A fresh page's countdown stands at 60 and its request button is the live one.
        EXPECT_EQ(60, page->GetCountdown());
        EXPECT_TRUE(RequestButtonShown());
        EXPECT_FALSE(GreyedButtonShown());
        EXPECT_EQ("密码将通过短信发送到", std::string(page->GetPanel(2).m_text));

        // Made once: back and in again finds the same page.
        ClickButton(5);
        ASSERT_TRUE(LoginPage()->IsWindowVisible());
        // Opens through the other link: row link 0 gives 1 - 0 = 1, link 1 gives 1 - 1 = 0, and
        // the window's own showing (-1) gives 1.
        OpenRegisterPage(1 - (row.link > 0 ? 1 : 0));
        // Same pointer and still two children: the second showing reuses the page made the first
        // time.
        EXPECT_EQ(page, LoginWindow()->RegisterPageIfMade());
        EXPECT_EQ(2, ChildWindowsOf(LoginWindow()));
    }
}

TEST_F(RegisterPageTest, ANewNumberGetsAnSmsPasswordAndFinishingLogsItIn) {
    const std::string phone = "13512345678";
    OpenRegisterPage(0, "13800138000");
    EXPECT_EQ("13800138000", TextOf(Phone()));
    EXPECT_EQ(0, RegisterPage()->GetMode());
    EXPECT_TRUE(RequestButtonShown());
    EXPECT_FALSE(GreyedButtonShown());

    Request(phone);
    ASSERT_TRUE(WaitForSipLog("sms"));
    // "Sent" only once the service's answer reached the page.
    ASSERT_TRUE(WaitFor([&] { return CountdownRuns(); }));
    const Json::Value sms = SipLog("sms")[0];
    EXPECT_EQ(phone, sms["to"].asString());
    EXPECT_TRUE(sms["new_account"].asBool());
    // The request names the service's own password and binds nothing.
    const std::vector<Json::Value> received = SipLog("received");
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(phone, received[0]["from"].asString());
    // No register record yet: asking for the password does not register the number.
    EXPECT_TRUE(SipLog("register").empty());

    EXPECT_FALSE(RequestButtonShown());
    EXPECT_TRUE(GreyedButtonShown());
    EXPECT_TRUE(CountdownLineShown());
    EXPECT_EQ("验证码已发送，请注意查收......", std::string(RegisterPage()->GetPanel(0).m_text));
    EXPECT_EQ("请输入密码后点击完成", std::string(RegisterPage()->GetPanel(2).m_text));
    EXPECT_EQ("按钮，以便使用Vonari", std::string(RegisterPage()->GetPanel(1).m_text));
    // One request counted for the day.
    EXPECT_EQ(1, RegisterPage()->GetRequestCount());
    EXPECT_TRUE(RegisterPage()->GetLiveTimers().count(KNRegDialog::kCountdownTimer));

    TypeInto(Password(), sms["password"].asString());
    ASSERT_TRUE(SipControl("/sip/register_fault", "{\"number\":\"" + phone + "\",\"never\":true}"));
    ClickButton(4);  // "完成"
    EXPECT_FALSE(LoginWindow()->IsWindowVisible());
    EXPECT_TRUE(WaitWindow()->IsWindowVisible());
    // The wait window names the new number, and the user and password globals hold the number and
    // the SMS password.
    EXPECT_EQ(phone, WaitWindow()->GetAccountPanel().m_text.GetString());
    EXPECT_EQ(phone, g_user.GetString());
    EXPECT_EQ(sms["password"].asString(), g_password.GetString());
    ASSERT_TRUE(SipControl("/sip/register_fault", "{\"number\":\"" + phone + "\",\"clear\":true}"));
    ASSERT_TRUE(WaitFor([&] { return MainWindow()->IsWindowVisible() != FALSE; }));
    EXPECT_EQ(phone, Inside(MainWindow()).HeaderName().GetString());
    // A contact database is made for the new number, and none for the number typed on the login
    // page.
    const std::string database = ProgramFolder() + "local\\contact\\" + phone + ".db";
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(database.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES,
              ::GetFileAttributesA((ProgramFolder() + "local\\contact\\13800138000.db").c_str()));
}

TEST_F(RegisterPageTest, EachLinkOpensThePageInItsModeWithItsOwnPicture) {
    // The skin's two background pictures, one per mode, are what the painted title strip is
    // compared with.
    const Kestrin::UI::SkinInfo* skin = Kestrin::UI::SkinManager::Instance()->GetSkinInfo();
    // The title strip, where only the pictures tell the modes apart.
    const CRect title(40, 10, 200, 50);
    const struct {
        int link;
        int mode;
    } rows[] = {{0, 0}, {1, 1}, {0, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.link);
        OpenRegisterPage(row.link, "13800138000");
        EXPECT_EQ(row.mode, RegisterPage()->GetMode());
        EXPECT_EQ(row.mode, Snapshot(RegisterPage())["state"]["mode"].asInt());
        // The account typed on the login page comes along; the password is emptied.
        EXPECT_EQ("13800138000", TextOf(Phone()));
        // The password typed at the end of the previous row must be gone.
        EXPECT_EQ("", TextOf(Password()));
        CSize size;
        const std::vector<COLORREF> painted = PaintedPixels(RegisterPage(), &size);
        const long long toRegister = DistanceTo(painted, size, skin->RegWndBackgroundImage, title);
        const long long toRecover = DistanceTo(painted, size, skin->GetPassWndBackgroundImage, title);
        ASSERT_GE(toRegister, 0);
        ASSERT_GE(toRecover, 0);
        if (row.mode == 0) {
            // A tenfold margin: the matching picture must lie at least ten times closer than the
            // other one.
            EXPECT_LT(toRegister * 10, toRecover);
        } else {
            EXPECT_LT(toRecover * 10, toRegister);
        }
        // Something typed in the password box before going back, so the next row can check that it
        // is emptied.
        TypeInto(Password(), "123");
        ClickButton(5);  // back
        ASSERT_TRUE(LoginPage()->IsWindowVisible());
    }

    // Another mode number keeps the picture it has.
    OpenRegisterPage(1);
    // Set after the page was opened in mode 1; the painting must still match the mode-1 picture.
    RegisterPage()->SetMode(7);
    CSize size;
    const std::vector<COLORREF> painted = PaintedPixels(RegisterPage(), &size);
    EXPECT_LT(DistanceTo(painted, size, skin->GetPassWndBackgroundImage, title) * 10,
              DistanceTo(painted, size, skin->RegWndBackgroundImage, title));
}

TEST_F(RegisterPageTest, ThreeHundredRequestsADayAreTheMost) {
    // Three hundred clicks on one button, each its own click: with a short
    // double-click time they need not wait half a second apart.
    struct QuickDoubleClickTime {
        UINT was = ::GetDoubleClickTime();
        // A 40 ms double-click time lets successive clicks follow quickly without pairing into
        // double-clicks.
        QuickDoubleClickTime() { ::SetDoubleClickTime(40); }
        ~QuickDoubleClickTime() { ::SetDoubleClickTime(was); }
    } quick;
    // A fixed calendar time, so every request falls on the same day until the test moves the
    // clock.
    StillClock clock(1796292000);  // 2026-12-03 10:00 UTC
    CScopedSeam<IClock> clockSeam(&clock);
    RecordingLoginHost fake(LoginWindow());
    // Puts the real host back however the test ends, including a failed assertion; being declared
    // after the fake host, it is destroyed before the fake.
    struct HostSwap {
        KNLoginBKDialog* window;
        ILoginHost* real;
        ~HostSwap() { window->m_pHost = real; }
    } swap{LoginWindow(), LoginWindow()->m_pHost};
    // From here the page's requests reach the fake, which records them and sends nothing.
    LoginWindow()->m_pHost = &fake;
    OpenRegisterPage(0);
    TypeInto(Phone(), "13512345678");
    // Drops any boxes shown so far, so the checks below see only this test's.
    TakeMessageBoxes();
    for (int i = 0; i < KNRegDialog::kDailyRequestLimit; ++i) {
        ClickButton(2);
        ASSERT_TRUE(GreyedButtonShown()) << "request " << i + 1;
        // The fake host never answers, so the test answers each request as accepted itself, which
        // starts the countdown.
        RegisterPage()->OnCodeRequestAnswered(KNRegDialog::CodeAnswer::Accepted);
        // The countdown runs out before the next request can go.
        for (int tick = 0; tick < 60; ++tick) RegisterPage()->PostMessage(WM_TIMER, KNRegDialog::kCountdownTimer);
        PumpPending();
        while (RegisterPage()->GetCountdown() != 60) {
            RegisterPage()->PostMessage(WM_TIMER, KNRegDialog::kCountdownTimer);
            PumpPending();
        }
        ASSERT_TRUE(RequestButtonShown());
    }
    EXPECT_EQ(static_cast<size_t>(KNRegDialog::kDailyRequestLimit), fake.requests.size());
    EXPECT_TRUE(TakeMessageBoxes().empty());

    // One more click the same day: a message box instead of a request, nothing recorded, the
    // request button still shown and no countdown line.
    ClickButton(2);
    EXPECT_EQ(std::vector<std::string>{"获取验证码比较频繁，请明天再来!"}, TakeMessageBoxes());
    EXPECT_EQ(static_cast<size_t>(KNRegDialog::kDailyRequestLimit), fake.requests.size());
    EXPECT_TRUE(RequestButtonShown());
    EXPECT_FALSE(CountdownLineShown());

    // The next day counts afresh.
    clock.now += 24 * 3600;
    ClickButton(2);
    EXPECT_TRUE(TakeMessageBoxes().empty());
    EXPECT_EQ(static_cast<size_t>(KNRegDialog::kDailyRequestLimit) + 1, fake.requests.size());
    // The day's count restarts at 1 with this request.
    EXPECT_EQ(1, RegisterPage()->GetRequestCount());
    EXPECT_TRUE(GreyedButtonShown());
}

TEST_F(RegisterPageTest, TheServiceRefusingTheNumberShowsTheTipOnThisPage) {
    OpenRegisterPage(1);
    EXPECT_EQ(1, RegisterPage()->GetMode());
    Request("12345");
    ASSERT_TRUE(WaitFor([&] { return Tip() == "您的输入有误，请重新输入！"; }));
    EXPECT_TRUE(RegisterPage()->IsWindowVisible());
    EXPECT_FALSE(LoginPage()->IsWindowVisible());
    EXPECT_TRUE(LoginWindow()->IsWindowVisible());
    EXPECT_FALSE(CountdownLineShown());
    EXPECT_EQ(1u, SipLog("password_request_refused").size());
}

TEST_F(RegisterPageTest, OnlyAnAnsweredRequestSaysSentAndCountsDown) {
    const struct {
        const char* name;
        bool noServer;
        const char* fault;   // the stand-in's answer to the request, if not its SMS
        const char* tip;     // empty: no tip, the password was sent
        int counted;
    } rows[] = {
        {"no SIP server", true, "", "获取验证码失败，请稍后再试！", 0},
        {"no answer", false, "{\"status\":408,\"reason\":\"Request Timeout\"}", "获取验证码失败，请稍后再试！", 1},
        {"refused", false, "{\"status\":403,\"reason\":\"Number barred\"}", "您的输入有误，请重新输入！", 1},
        {"sent", false, "", "", 1},
    };
    // Every later test needs the real settings back, also after a failure.
    struct SettingsBack {
        // Copies the settings in force when the test starts; the destructor puts them back however
        // the test ends.
        ServiceSettings saved = ServiceSettings::Get();
        ~SettingsBack() { ServiceSettings::Set(saved); }
    } back;
    const ServiceSettings& saved = back.saved;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StopHost();
        ASSERT_TRUE(SipControl("/sip/reset", "{}"));
        ServiceSettings settings = saved;
        // An empty SIP server leaves the host nowhere to send the request.
        if (row.noServer) settings.sipServer.Empty();
        ServiceSettings::Set(settings);
        if (*row.fault != '\0') {
            ASSERT_TRUE(SipControl("/sip/password_fault", row.fault));
        }
        ASSERT_NO_FATAL_FAILURE(StartHost());
        OpenRegisterPage(0);
        Request("13512345678");
        // An empty tip in the row means the request is expected to be sent.
        const bool sent = *row.tip == '\0';
        if (sent) {
            ASSERT_TRUE(WaitFor([&] { return CountdownRuns(); }));
            EXPECT_EQ("验证码已发送，请注意查收......", std::string(RegisterPage()->GetPanel(0).m_text));
        } else {
            ASSERT_TRUE(WaitFor([&] { return Tip() == row.tip; }));
            EXPECT_FALSE(CountdownLineShown());
            // Nor does the line come back with a text when the tip ends.
            EXPECT_EQ("", std::string(RegisterPage()->GetPanel(0).m_text));
            EXPECT_EQ("密码将通过短信发送到", std::string(RegisterPage()->GetPanel(2).m_text));
        }
        EXPECT_EQ(!sent, RequestButtonShown());
        EXPECT_EQ(sent, GreyedButtonShown());
        EXPECT_EQ(sent, RegisterPage()->GetLiveTimers().count(KNRegDialog::kCountdownTimer) != 0);
        EXPECT_EQ(row.counted, RegisterPage()->GetRequestCount());
        EXPECT_EQ(sent ? 1u : 0u, SipLog("sms").size());
    }
    // Restarted with the saved settings, so TearDown has a host to stop and the next test starts
    // from the real settings.
    StopHost();
    ServiceSettings::Set(saved);
    ASSERT_NO_FATAL_FAILURE(StartHost());
}

TEST_F(RegisterPageTest, ARequestsFailureStaysOnThePageUntilTheNextAction) {
    enum Action { TypeDigit, TickTerms, ClickBack };
    const struct {
        const char* name;
        bool noServer;
        const char* fault;
        const char* tip;
        Action action;
    } rows[] = {
        {"no answer, then a digit typed", false, "{\"status\":408,\"reason\":\"Request Timeout\"}",
         "获取验证码失败，请稍后再试！", TypeDigit},
        {"refused, then the terms box", false, "{\"status\":403,\"reason\":\"Number barred\"}",
         "您的输入有误，请重新输入！", TickTerms},
        {"not sent, then the back button", true, "", "获取验证码失败，请稍后再试！", ClickBack},
        {"no answer, then the back button", false, "{\"status\":408,\"reason\":\"Request Timeout\"}",
         "获取验证码失败，请稍后再试！", ClickBack},
    };
    struct SettingsBack {
        ServiceSettings saved = ServiceSettings::Get();
        ~SettingsBack() { ServiceSettings::Set(saved); }
    } back;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StopHost();
        ASSERT_TRUE(SipControl("/sip/reset", "{}"));
        ServiceSettings settings = back.saved;
        if (row.noServer) settings.sipServer.Empty();
        ServiceSettings::Set(settings);
        if (*row.fault != '\0') {
            ASSERT_TRUE(SipControl("/sip/password_fault", row.fault));
        }
        ASSERT_NO_FATAL_FAILURE(StartHost());
        OpenRegisterPage(0);
        Request("13512345678");
        ASSERT_TRUE(WaitFor([&] { return Tip() == row.tip; }));
        EXPECT_TRUE(RegisterPage()->IsFailureShown());
        // No time of its own: the tip's timer, also a tick of it already on
        // its way, takes it away no more.
        EXPECT_FALSE(RegisterPage()->GetLiveTimers().count(KNRegDialog::kTipTimer));
        // A tip tick posted as if one were already on its way must leave the failure tip in place.
        RegisterPage()->PostMessage(WM_TIMER, KNRegDialog::kTipTimer);
        PumpPending();
        EXPECT_EQ(row.tip, Tip());

        switch (row.action) {
        case TypeDigit:
            TypeInto(Phone(), "9");
            // Typing appends the digit to the number already there.
            EXPECT_EQ("135123456789", TextOf(Phone()));
            break;
        case TickTerms: {
            CWnd* terms = RegisterPage()->GetDlgItem(KNRegDialog::IDC_TERMS);
            CRect box;
            terms->GetClientRect(&box);
            ClickAt(terms, box.CenterPoint());
            // The box starts checked, so the click unchecks it.
            EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), RegisterPage()->IsDlgButtonChecked(KNRegDialog::IDC_TERMS));
            break;
        }
        case ClickBack:
            ClickButton(5);
            EXPECT_TRUE(LoginPage()->IsWindowVisible());
            break;
        }
        // Each of these actions removes the tip and brings the request button back.
        EXPECT_EQ("", Tip());
        EXPECT_FALSE(RegisterPage()->IsFailureShown());
        EXPECT_TRUE(RequestButtonShown());
    }
    StopHost();
    ServiceSettings::Set(back.saved);
    ASSERT_NO_FATAL_FAILURE(StartHost());
}

TEST_F(RegisterPageTest, TheRequestIsCheckedBeforeItGoesOut) {
    const struct {
        const char* phone;
        bool paste;
        bool termsTicked;
        const char* tip;      // empty: the request goes out
        const char* phoneAfter;
    } rows[] = {
        {"", false, true, "请输入手机号码或密码!", ""},
        {"12345678901234", false, true, "", "12345678901234"},
        {"123456789012345", false, true, "您的输入有误，请重新输入!", ""},
        {"1351234567x", true, true, "您的输入有误，请重新输入!", ""},
        {"13512345678", false, false, "请仔细阅读并同意用户使用条款！", "13512345678"},
    };
    // An empty number is refused before sending; 14 digits still go out; 15 digits, and a pasted
    // number with a letter, are refused and emptied; unticked terms are refused with the number
    // kept.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.phone);
        StopHost();
        ASSERT_TRUE(SipControl("/sip/reset", "{}"));
        ASSERT_NO_FATAL_FAILURE(StartHost());
        OpenRegisterPage(0);
        if (!row.termsTicked) {
            CWnd* terms = RegisterPage()->GetDlgItem(KNRegDialog::IDC_TERMS);
            CRect box;
            terms->GetClientRect(&box);
            ClickAt(terms, box.CenterPoint());
            ASSERT_EQ(static_cast<UINT>(BST_UNCHECKED), RegisterPage()->IsDlgButtonChecked(KNRegDialog::IDC_TERMS));
        }
        Phone()->SetWindowText("");
        if (row.paste) {
            // Pasting puts the whole text into the edit in one go, letter included.
            PasteInto(Phone(), row.phone);
        } else {
            TypeInto(Phone(), row.phone);
        }
        ClickButton(2);
        const bool sent = *row.tip == '\0';
        // A number refused as wrong is cleared from the edit; a request that went out, or one
        // stopped by the terms, leaves it as typed.
        EXPECT_EQ(row.phoneAfter, TextOf(Phone()));
        EXPECT_EQ(sent ? 1 : 0, RegisterPage()->GetRequestCount());
        if (sent) {
            // Too long for a mobile number: the service refuses it, and says so
            // on this page. The greyed button held a second request back only
            // until then, so a refusal that comes at once may already have
            // put the request button back.
            ASSERT_TRUE(WaitForSipLog("password_request_refused"));
            EXPECT_EQ(row.phone, SipLog("password_request_refused")[0]["phone"].asString());
            EXPECT_TRUE(WaitFor([&] { return Tip() == "您的输入有误，请重新输入！"; }));
            EXPECT_TRUE(WaitFor([&] { return RequestButtonShown() && !GreyedButtonShown(); }));
        } else {
            EXPECT_FALSE(GreyedButtonShown());
            EXPECT_EQ(row.tip, Tip());
            EXPECT_TRUE(SipLog("received").empty());
        }
    }
}

TEST_F(RegisterPageTest, ATipCoversTheCountdownLineUntilItEnds) {
    OpenRegisterPage(0);
    Request("13512345679");
    ASSERT_TRUE(WaitFor([&] { return CountdownRuns(); }));
    // Two ticks take the countdown from 60 to 58, which the countdown line shows.
    for (int i = 0; i < 2; ++i) RegisterPage()->PostMessage(WM_TIMER, KNRegDialog::kCountdownTimer);
    PumpPending();
    EXPECT_EQ(58, RegisterPage()->GetCountdown());
    EXPECT_EQ("请在58秒后点击重新获取验证码。", std::string(RegisterPage()->GetPanel(0).m_text));

    // Finishing without a password shows a tip in place of the countdown line while the page stays
    // up.
    ClickButton(4);  // "完成" without a password
    EXPECT_EQ("请输入手机号码或密码完成注册！", Tip());
    EXPECT_FALSE(CountdownLineShown());
    EXPECT_TRUE(RegisterPage()->IsWindowVisible());

    // One tip tick ends the tip, and the countdown line returns with its count still at 58.
    RegisterPage()->PostMessage(WM_TIMER, KNRegDialog::kTipTimer);
    PumpPending();
    EXPECT_EQ("", Tip());
    EXPECT_TRUE(CountdownLineShown());
    EXPECT_EQ("请在58秒后点击重新获取验证码。", std::string(RegisterPage()->GetPanel(0).m_text));

    // Back on the login page and in again: the countdown went on meanwhile.
    ClickButton(5);
    EXPECT_TRUE(LoginPage()->IsWindowVisible());
    EXPECT_FALSE(RegisterPage()->IsWindowVisible());
    // A tick handled while the page is hidden still counts: 58 becomes 57.
    RegisterPage()->PostMessage(WM_TIMER, KNRegDialog::kCountdownTimer);
    PumpPending();
    OpenRegisterPage(1);
    EXPECT_EQ(57, RegisterPage()->GetCountdown());
    EXPECT_TRUE(GreyedButtonShown());
    // After the request, the instruction panel asks for the password.
    EXPECT_EQ("请输入密码后点击完成", std::string(RegisterPage()->GetPanel(2).m_text));

    // The countdown's end brings the request button back.
    while (RegisterPage()->GetCountdown() != 60) {
        RegisterPage()->PostMessage(WM_TIMER, KNRegDialog::kCountdownTimer);
        PumpPending();
    }
    EXPECT_TRUE(RequestButtonShown());
    EXPECT_FALSE(GreyedButtonShown());
    EXPECT_FALSE(CountdownLineShown());
    EXPECT_FALSE(RegisterPage()->GetLiveTimers().count(KNRegDialog::kCountdownTimer));
}

TEST_F(RegisterPageTest, TheTermsLinkOpensTheTermsPageAndFinishingNeedsTheTerms) {
    RecordingShell shell;
    CScopedSeam<IShellLauncher> seam(&shell);
    OpenRegisterPage(0, "13800138000");
    const CPoint link = Inside(RegisterPage()).TermsLink().m_rect.CenterPoint();
    // The mouse move comes first so the page sees the pointer over the terms link.
    RegisterPage()->PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(link.x, link.y));
    ClickAt(RegisterPage(), link);
    // The shell seam is called exactly once: the open verb, the terms page under the web base, and
    // SW_SHOWNORMAL.
    ASSERT_EQ(1u, shell.launched.size());
    EXPECT_EQ("open " + Services().WebBase() + "index.php?m=content&c=index&a=lists&catid=32 " +
                  std::to_string(SW_SHOWNORMAL),
              shell.launched[0]);

    CWnd* terms = RegisterPage()->GetDlgItem(KNRegDialog::IDC_TERMS);
    CRect box;
    terms->GetClientRect(&box);
    // Unticks the terms box, which starts ticked; finishing with a password then stops at the
    // terms tip and no wait window appears.
    ClickAt(terms, box.CenterPoint());
    TypeInto(Password(), "123456");
    ClickButton(4);
    EXPECT_EQ("请仔细阅读并同意用户使用条款！", Tip());
    EXPECT_TRUE(RegisterPage()->IsWindowVisible());
    EXPECT_FALSE(WaitWindow()->IsWindowVisible());
}

}  // namespace
