// The windows the main window makes for its own: the web advertisement window
// made hidden with its address and shown by the advertisement thread's call,
// and one chat window per number of the frequent contacts, sharing the main
// window's send key and leaving its map when destroyed.
#include "MainWindowFixture.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNChatDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNWebAdvDialog.h"
#include "core/ServiceSettings.h"
#include "data/KNUser.h"

#include <regex>

namespace {

using Kestrin::Data::KNUser;
using Kestrin::UI::Dialogs::KNChatDialog;

std::string WindowText(HWND h) {
    char text[256] = {};
    ::GetWindowTextA(h, text, sizeof text);
    return text;
}

class MainWindowAuxTest : public MainWindowTest {
protected:
    void AddFrequentContact(const char* number, const char* name) {
        KNUser user;
        user.number = number;
        user.displayName = name;
        Inside().FrequentTree().AddUser("0", user);
        PumpPending();
    }
};

TEST_F(MainWindowAuxTest, AdvertisementWindowIsMadeWhenFirstShownAndShownInFront) {
    MakeWindow();
    // Not with the window: it would hold its browser and pictures unseen.
    EXPECT_EQ(nullptr, Inside().WebAdvert());

    main_->ShowWebAdvertWindow();
    ASSERT_NE(nullptr, Inside().WebAdvert());
    const HWND advert = Inside().WebAdvert()->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(advert));
    ASSERT_TRUE(PumpUntil([advert] { return ::IsWindowVisible(advert) != FALSE; }));
    EXPECT_EQ("Vonari资讯", WindowText(advert));
    EXPECT_TRUE(::GetWindowLongA(advert, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    const std::string address = Inside().WebAdvert()->GetPageAddress().GetString();
    const std::string base = ServiceSettings::Get().webBase.GetString();
    EXPECT_EQ(0u, address.find(base + "pcclient/advertisements.php?rand=")) << address;
    EXPECT_TRUE(std::regex_search(address, std::regex("rand=[0-9]{4,5}$"))) << address;
    // Its page loads once it is made.
    EXPECT_TRUE(PumpUntil([advert] { return Snapshot(advert)["state"]["navigated"].asBool(); }));

    // Shown again, it is the same window.
    ::ShowWindow(advert, SW_HIDE);
    main_->ShowWebAdvertWindow();
    EXPECT_EQ(advert, Inside().WebAdvert()->GetSafeHwnd());
    ASSERT_TRUE(PumpUntil([advert] { return ::IsWindowVisible(advert) != FALSE; }));

    // The main window takes it along.
    main_->DestroyWindow();
    PumpPending();
    EXPECT_FALSE(::IsWindow(advert));
    EXPECT_EQ(nullptr, Inside().WebAdvert());
}

TEST_F(MainWindowAuxTest, TheAdvertisementWindowComesCentredOnTheWorkAreaOfTheMainWindowsScreen) {
    MakeWindow();
    // Made at its first showing.
    main_->ShowWebAdvertWindow();
    ASSERT_NE(nullptr, Inside().WebAdvert());
    const HWND advert = Inside().WebAdvert()->GetSafeHwnd();
    ::ShowWindow(advert, SW_HIDE);
    StagedScreens screens;
    screens.mainWindow = main_->GetSafeHwnd();
    CScopedSeam<IScreens> seam(&screens);
    const struct {
        const char* name;
        RECT monitor;
        RECT work;
    } cases[] = {
        {"primary, taskbar at the top", {0, 0, 1280, 960}, {0, 60, 1280, 960}},
        {"a second screen to the right", {1280, 0, 2560, 1024}, {1280, 0, 2560, 984}},
        {"a small second screen to the left", {-800, -100, 0, 500}, {-800, -100, 0, 460}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screens.mainMonitor = c.monitor;
        screens.mainWork = c.work;
        main_->ShowWebAdvertWindow();
        ASSERT_TRUE(PumpUntil([advert] { return ::IsWindowVisible(advert) != FALSE; }));
        CRect r;
        ::GetWindowRect(advert, &r);
        const CRect work(c.work);
        EXPECT_TRUE(r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom)
            << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ") is not wholly on the work area";
        EXPECT_LE(std::abs((r.left + r.right) - (work.left + work.right)), 1) << r.left << " across " << work.left;
        EXPECT_LE(std::abs((r.top + r.bottom) - (work.top + work.bottom)), 1) << r.top << " down " << work.top;
        ::ShowWindow(advert, SW_HIDE);
    }
}

TEST_F(MainWindowAuxTest, ChatWindowsOnePerNumberWithTheSharedSendKey) {
    MakeWindow();
    AddFrequentContact("13800000002", "小明");
    AddFrequentContact("13800000003", "小红");

    // A number no contact has opens nothing.
    main_->OpenChatWindow("13900000009");
    EXPECT_EQ(0, Inside().ChatWindows().Count());

    main_->OpenChatWindow("13800000002");
    KNChatDialog* first = Inside().ChatWindows().Find("13800000002");
    ASSERT_NE(nullptr, first);
    const HWND firstHwnd = first->GetSafeHwnd();
    EXPECT_TRUE(::IsWindowVisible(firstHwnd));
    EXPECT_EQ("小明(13800000002)", WindowText(firstHwnd));
    EXPECT_EQ("小明", std::string(first->GetContactName().GetString()));

    // Again: the same window comes back from the taskbar.
    first->ShowWindow(SW_MINIMIZE);
    main_->OpenChatWindow("13800000002");
    EXPECT_EQ(1, Inside().ChatWindows().Count());
    EXPECT_EQ(first, Inside().ChatWindows().Find("13800000002"));
    EXPECT_FALSE(::IsIconic(firstHwnd));

    main_->OpenChatWindow("13800000003");
    KNChatDialog* second = Inside().ChatWindows().Find("13800000003");
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);

    // The main window starts with Ctrl+Enter; a change reaches every window.
    EXPECT_EQ(1, first->GetSendMode());
    first->SendMessage(WM_COMMAND, KNChatDialog::ID_SEND_BY_ENTER);
    EXPECT_EQ(0, main_->GetChatSendKey());
    EXPECT_EQ(0, second->GetSendMode());

    // Alt+F4 destroys the window: its number opens a new one.
    ::PostMessageA(firstHwnd, WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
    PumpPending();
    EXPECT_FALSE(::IsWindow(firstHwnd));
    EXPECT_EQ(nullptr, Inside().ChatWindows().Find("13800000002"));
    EXPECT_EQ(1, Inside().ChatWindows().Count());
    main_->OpenChatWindow("13800000002");
    KNChatDialog* again = Inside().ChatWindows().Find("13800000002");
    ASSERT_NE(nullptr, again);
    EXPECT_TRUE(::IsWindowVisible(again->GetSafeHwnd()));

    // The main window's end takes the rest.
    const HWND secondHwnd = second->GetSafeHwnd();
    main_->DestroyWindow();
    PumpPending();
    EXPECT_FALSE(::IsWindow(secondHwnd));
    EXPECT_EQ(0, KNChatDialog::Instances());
}

}  // namespace
