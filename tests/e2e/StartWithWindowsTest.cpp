// Settings that outlive the program: start with Windows and auto-login
// ticked on the settings window, the program left from the tray menu, and
// the next start logging in with nothing typed and showing both ticks.
#include "SubscriberStory.h"

#include "Kestrin.UI.Controls/KNCheckBox.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNConfigurationDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"

#include <tlhelp32.h>

namespace {

using Kestrin::UI::Controls::KNCheckBox;
using Kestrin::UI::Dialogs::KNConfigurationDialog;
using Kestrin::UI::Dialogs::KNMainDialog;

const char kAutoRun[] = "开机时自动启动Vonari";
const char kAutoLogin[] = "自动登录";

bool SameText(const std::string& a, const std::string& b) { return ::lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// Processes started from that executable that are still there.
int RunningFrom(const std::string& exe) {
    int count = 0;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32First(snapshot, &entry); more; more = ::Process32Next(snapshot, &entry)) {
        HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (process == nullptr) continue;
        char path[MAX_PATH] = {};
        DWORD size = sizeof path;
        if (::QueryFullProcessImageNameA(process, 0, path, &size) && SameText(path, exe)) ++count;
        ::CloseHandle(process);
    }
    ::CloseHandle(snapshot);
    return count;
}

class StartWithWindows : public SubscriberStory {
protected:
    void TearDown() override { RemoveOwnRunValue(); }
    // The settings window, from the settings menu's first item, by hand.
    HWND OpenSettings(const ProgramRun& run, HWND main) {
        if (!ClickIndexed(main, "button", KNMainDialog::SettingsButton)) return nullptr;
        // 设置, 帮助, 费率, 充值, 更改账号, 关于Vonari.
        if (!PickMenuItem(run, 6, 5)) return nullptr;
        HWND settings = nullptr;
        if (!WaitUntil([&] {
                return (settings = WindowWhere(
                            run, [](const Json::Value& w) { return w["state"].isMember("upgradePage"); })) != nullptr;
            })) {
            return nullptr;
        }
        return OnScreenWhole(settings) ? settings : nullptr;
    }
    bool Ticked(HWND settings, const char* box, int state) {
        return WaitUntil([&] { return ControlState(settings, "checkbox", box) == state; });
    }
};

TEST_F(StartWithWindows, BothTicksOnTheSettingsWindowOutliveTheTrayExit) {
    const std::string quotedExe = "\"" + folder_->Exe() + "\"";
    ASSERT_FALSE(SameText(RunValue(), quotedExe));
    auto run = Start();
    ASSERT_NO_FATAL_FAILURE(LogInByHand(*run, kDemo, kDemoPassword));
    HWND main = run->WaitForWindow("Vonari", true, 60000);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));

    HWND settings = OpenSettings(*run, main);
    ASSERT_NE(nullptr, settings) << "no settings window";
    ASSERT_TRUE(Ticked(settings, kAutoRun, KNCheckBox::Unchecked));
    ASSERT_TRUE(Ticked(settings, kAutoLogin, KNCheckBox::Unchecked));
    ASSERT_TRUE(ClickCaptioned(settings, "checkbox", kAutoRun));
    ASSERT_TRUE(Ticked(settings, kAutoRun, KNCheckBox::Checked)) << "start with Windows did not take";
    ASSERT_TRUE(ClickCaptioned(settings, "checkbox", kAutoLogin));
    ASSERT_TRUE(Ticked(settings, kAutoLogin, KNCheckBox::Checked)) << "auto-login did not take";
    // Windows would start this very program, whatever folder it lies in.
    EXPECT_TRUE(SameText(RunValue(), quotedExe)) << RunValue();
    ShootIfAsked("settings-window", settings);
    ASSERT_TRUE(ClickIndexed(settings, "button", KNConfigurationDialog::CloseButton));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(settings); }));

    // Exit from the tray icon's menu (its right click is posted: Wine's tray
    // has no place on a bare display); the exit is its last item.
    HWND host = run->FindWindowTitled("KestrinIM");
    ASSERT_NE(nullptr, host);
    ::PostMessageA(host, WM_USER + 1, 0, WM_RBUTTONDOWN);
    ASSERT_TRUE(PickMenuItem(*run, 3, 0)) << "no tray menu";
    EXPECT_EQ(0, run->WaitForExit(60000)) << "the tray menu's exit did not end the program with 0";
    EXPECT_EQ(0, RunningFrom(folder_->Exe())) << "something of the program is still running";
    EXPECT_TRUE(SameText(RunValue(), quotedExe)) << "the exit took start with Windows away";

    // As Windows would start it: logged in with nothing typed, both ticks shown.
    ASSERT_EQ(200, services_->Post("/sip/reset", "{}"));
    auto again = Start();
    HWND nextMain = again->WaitForWindow("Vonari", true, 60000);
    ASSERT_NE(nullptr, nextMain) << "the next start did not log in by itself";
    EXPECT_EQ(nullptr, again->FindWindowTitled("登录", true));
    EXPECT_EQ(kDemo, Probe(nextMain)["state"]["account"].asString());
    EXPECT_EQ(1u, services_->GetJson("/sip/log?kind=register")["records"].size());
    ASSERT_TRUE(MoveTo(nextMain, 0, 80));
    settings = OpenSettings(*again, nextMain);
    ASSERT_NE(nullptr, settings);
    EXPECT_TRUE(Ticked(settings, kAutoRun, KNCheckBox::Checked));
    EXPECT_TRUE(Ticked(settings, kAutoLogin, KNCheckBox::Checked));

    // Unticked by hand, the program no longer starts with Windows.
    ASSERT_TRUE(ClickCaptioned(settings, "checkbox", kAutoRun));
    ASSERT_TRUE(Ticked(settings, kAutoRun, KNCheckBox::Unchecked));
    EXPECT_EQ("", RunValue());
    EXPECT_EQ(0, again->Close());
}

}  // namespace
