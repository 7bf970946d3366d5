// The settings window as the subscriber uses it: the two boxes with
// config.ini, the user's Run key and the login page kept in step, the update
// check through the shell, and the program folder it records.
#include "HostedMainWindow.h"

#include "../support/KNConfigurationDialogProbe.h"

#include "Kestrin.UI.Dialogs/SettingsAndSkins/AutoRunSetting.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNConfigurationDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginBKDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginDialog.h"
#include "core/ConfigFile.h"

#include <fstream>
#include <mutex>

namespace {

using Kestrin::UI::Controls::KNCheckBox;
using Kestrin::UI::Dialogs::AppDirectoryOf;
using Kestrin::UI::Dialogs::GetModulePath;
using Kestrin::UI::Dialogs::KNConfigurationDialog;
using Kestrin::UI::Dialogs::ReadAutoRun;
using Kestrin::UI::Dialogs::RunKeyPlace;

const char kTestRunKey[] = "Software\\VonariTests\\Run";

std::string StateValue(const char* key) {
    char buffer[kConfigValueBufferSize] = {};
    return ReadConfigValueScrambled("state_config", key, buffer, "config.ini").GetString();
}

std::string Quoted(const CString& path) { return "\"" + std::string(path.GetString()) + "\""; }

std::string ProgramFolder() {
    const CString path = GetModulePath();
    return path.Left(path.ReverseFind('\\') + 1).GetString();
}

// What the shell was asked to open, from any thread; answers as told.
class LaunchRecorder : public IShellLauncher {
public:
    HINSTANCE Execute(HWND, const char* operation, const char* file, const char* parameters, const char* directory,
                      int show) override {
        std::lock_guard<std::mutex> lock(mutex);
        launches.push_back({operation ? operation : "", file ? file : "", parameters ? parameters : "",
                            directory ? directory : "", show});
        return reinterpret_cast<HINSTANCE>(answer);
    }
    size_t Count() {
        std::lock_guard<std::mutex> lock(mutex);
        return launches.size();
    }
    struct Launch {
        std::string operation, file, parameters, directory;
        int show;
    };
    std::mutex mutex;
    std::vector<Launch> launches;
    INT_PTR answer = 42;
};

class SettingsWindowTest : public HostedMainWindowTest {
protected:
    void TearDown() override {
        // Wine starts what the Run key names: nothing of ours stays there.
        ::RegDeleteKeyA(HKEY_CURRENT_USER, kTestRunKey);
        ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\VonariTests");
        HKEY run = nullptr;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, RunKeyPlace().subKey, 0, KEY_SET_VALUE, &run) == ERROR_SUCCESS) {
            ::RegDeleteValueA(run, "Vonari");
            ::RegCloseKey(run);
        }
        ::DeleteFileA((ProgramFolder() + "VUpdate.exe").c_str());
        HostedMainWindowTest::TearDown();
    }

    KNConfigurationDialog* Settings() const { return Main()->SettingsWindow(); }
    HWND SettingsHwnd() const { return Settings()->GetSafeHwnd(); }
    // Opened from the settings menu, as the user does.
    void OpenSettings() {
        Main()->ShowWindow(SW_SHOW);
        Main()->SendMessage(WM_COMMAND, 32840);
        PumpPending();
        ASSERT_TRUE(::IsWindowVisible(SettingsHwnd()));
    }
    Kestrin::UI::Dialogs::KNLoginDialog* LoginPage() const { return host_->GetLoginWindow()->GetLoginPage(); }
    int BoxState(int box) const { return Settings()->GetCheckBox(box).m_checkState; }
    std::string Notice() const {
        return host_->GetNoticeBox()->IsWindowVisible() ? std::string(host_->GetNoticeBox()->GetLine(0)) : "";
    }
    void HideNotice() { host_->GetNoticeBox()->ShowWindow(SW_HIDE); }
};

// Where the boxes are and where nothing is.
const POINT kAutoRunBox{240, 112};
const POINT kAutoLoginBox{240, 142};
const POINT kNowhere{400, 250};

TEST_F(SettingsWindowTest, PressesAndReleasesKeepBoxConfigAndRunValueTogether) {
    MakeHost();
    OpenSettings();
    Kestrin::UI::Dialogs::Inside(Settings()).RunKey().subKey = kTestRunKey;
    const RunKeyPlace place = Kestrin::UI::Dialogs::Inside(Settings()).RunKey();
    const std::string path = Quoted(GetModulePath());
    enum Action { Click, PressOnly, ReleaseOnly, PressThenReleaseElsewhere };
    const struct {
        Action action;
        POINT at;
        int runBox;  // the check state expected afterwards
        const char* autoRun;
        bool runValue;
        int loginBox;
        const char* autoLogin;
    } steps[] = {
        {Click, kAutoRunBox, KNCheckBox::Checked, "1", true, KNCheckBox::Unchecked, ""},
        // A press let go elsewhere is no click: nothing is written, the look stays.
        {PressThenReleaseElsewhere, kAutoRunBox, KNCheckBox::Checked, "1", true, KNCheckBox::Unchecked, ""},
        {Click, kAutoRunBox, KNCheckBox::Unchecked, "0", false, KNCheckBox::Unchecked, ""},
        {PressThenReleaseElsewhere, kAutoRunBox, KNCheckBox::Unchecked, "0", false, KNCheckBox::Unchecked, ""},
        // A release with no press before it does nothing either.
        {ReleaseOnly, kAutoRunBox, KNCheckBox::Unchecked, "0", false, KNCheckBox::Unchecked, ""},
        {Click, kAutoLoginBox, KNCheckBox::Unchecked, "0", false, KNCheckBox::Checked, "1"},
        {Click, kAutoRunBox, KNCheckBox::Checked, "1", true, KNCheckBox::Checked, "1"},
        // A press changes no setting; its release on the box is the click,
        // which moves that box only.
        {PressOnly, kAutoLoginBox, KNCheckBox::Checked, "1", true, KNCheckBox::Checked, "1"},
        {ReleaseOnly, kAutoLoginBox, KNCheckBox::Checked, "1", true, KNCheckBox::Unchecked, "0"},
        {Click, kAutoRunBox, KNCheckBox::Unchecked, "0", false, KNCheckBox::Unchecked, "0"},
        {Click, kNowhere, KNCheckBox::Unchecked, "0", false, KNCheckBox::Unchecked, "0"},
    };
    int n = 0;
    for (const auto& s : steps) {
        ++n;
        switch (s.action) {
        case Click:
            ClickAt(SettingsHwnd(), s.at.x, s.at.y);
            break;
        case PressOnly:
            PostMouse(SettingsHwnd(), WM_LBUTTONDOWN, s.at.x, s.at.y);
            break;
        case ReleaseOnly:
            PostMouse(SettingsHwnd(), WM_LBUTTONUP, s.at.x, s.at.y);
            break;
        case PressThenReleaseElsewhere:
            PostMouse(SettingsHwnd(), WM_LBUTTONDOWN, s.at.x, s.at.y);
            PostMouse(SettingsHwnd(), WM_LBUTTONUP, kNowhere.x, kNowhere.y);
            break;
        }
        EXPECT_EQ(s.runBox, BoxState(KNConfigurationDialog::AutoRunBox)) << "step " << n;
        EXPECT_EQ(s.autoRun, StateValue("AutoRun")) << "step " << n;
        EXPECT_EQ(s.runValue ? path : std::string(), std::string(ReadAutoRun(place))) << "step " << n;
        EXPECT_EQ(s.loginBox, BoxState(KNConfigurationDialog::AutoLoginBox)) << "step " << n;
        EXPECT_EQ(s.autoLogin, StateValue("AutoLogin")) << "step " << n;
        EXPECT_EQ("", Notice()) << "step " << n;
    }
    // Beside a main window at the screen's left edge the window starts off
    // the screen; the pictures want it whole.
    ::SetWindowPos(SettingsHwnd(), nullptr, 100, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SaveShotIfAsked(SettingsHwnd(), "settings-login-page");

    // The upgrade page hides the boxes; back on the first page each shows its setting.
    ClickAt(SettingsHwnd(), 50, 145);
    EXPECT_EQ(KNCheckBox::CheckHidden, BoxState(KNConfigurationDialog::AutoRunBox));
    EXPECT_TRUE(Snapshot(SettingsHwnd())["state"]["upgradePage"].asBool());
    SaveShotIfAsked(SettingsHwnd(), "settings-upgrade-page");
    Settings()->SetAutoLogin(true);  // a login from the login page meanwhile
    ClickAt(SettingsHwnd(), 50, 95);
    EXPECT_FALSE(Snapshot(SettingsHwnd())["state"]["upgradePage"].asBool());
    EXPECT_EQ(KNCheckBox::Unchecked, BoxState(KNConfigurationDialog::AutoRunBox));
    EXPECT_EQ(KNCheckBox::Checked, BoxState(KNConfigurationDialog::AutoLoginBox));
    ClickAt(SettingsHwnd(), kAutoLoginBox.x, kAutoLoginBox.y);
    EXPECT_EQ(KNCheckBox::Unchecked, BoxState(KNConfigurationDialog::AutoLoginBox));
    EXPECT_EQ("0", StateValue("AutoLogin"));
}

TEST_F(SettingsWindowTest, TheUsersRunKeyHoldsTheQuotedPathAndFailuresAreTold) {
    MakeHost();
    OpenSettings();
    // The default place: the user's own Run key.
    const RunKeyPlace place;
    EXPECT_EQ(HKEY_CURRENT_USER, Kestrin::UI::Dialogs::Inside(Settings()).RunKey().root);
    EXPECT_EQ("Software\\Microsoft\\Windows\\CurrentVersion\\Run", std::string(Kestrin::UI::Dialogs::Inside(Settings()).RunKey().subKey));
    ClickAt(SettingsHwnd(), kAutoRunBox.x, kAutoRunBox.y);
    EXPECT_EQ(Quoted(GetModulePath()), std::string(ReadAutoRun(place)));
    EXPECT_EQ("1", StateValue("AutoRun"));

    // A key that cannot be written to: the removal fails and the box stays.
    Kestrin::UI::Dialogs::Inside(Settings()).RunKey().root = reinterpret_cast<HKEY>(static_cast<INT_PTR>(0x7bad0001));
    ClickAt(SettingsHwnd(), kAutoRunBox.x, kAutoRunBox.y);
    EXPECT_EQ(KNCheckBox::Checked, BoxState(KNConfigurationDialog::AutoRunBox));
    EXPECT_EQ("1", StateValue("AutoRun"));
    EXPECT_TRUE(Settings()->GetAutoRun());
    EXPECT_EQ(KNConfigurationDialog::kAutoRunKeptText, Notice());
    HideNotice();

    // Back to the real key to untick, then the bad one to tick: nothing written.
    Kestrin::UI::Dialogs::Inside(Settings()).RunKey() = place;
    ClickAt(SettingsHwnd(), kAutoRunBox.x, kAutoRunBox.y);
    ASSERT_EQ(KNCheckBox::Unchecked, BoxState(KNConfigurationDialog::AutoRunBox));
    EXPECT_EQ("", std::string(ReadAutoRun(place)));
    Kestrin::UI::Dialogs::Inside(Settings()).RunKey().root = reinterpret_cast<HKEY>(static_cast<INT_PTR>(0x7bad0001));
    ClickAt(SettingsHwnd(), kAutoRunBox.x, kAutoRunBox.y);
    EXPECT_EQ(KNCheckBox::Unchecked, BoxState(KNConfigurationDialog::AutoRunBox));
    EXPECT_EQ("0", StateValue("AutoRun"));
    EXPECT_FALSE(Settings()->GetAutoRun());
    EXPECT_EQ(KNConfigurationDialog::kAutoRunFailedText, Notice());
    EXPECT_EQ("", std::string(ReadAutoRun(place)));
}

TEST_F(SettingsWindowTest, TheAutoLoginBoxMovesTheLoginPagesBox) {
    MakeHost();
    OpenSettings();
    ASSERT_NE(nullptr, LoginPage());
    LoginPage()->SetAutoLogin(false);
    for (bool on : {true, false, true, false}) {
        ClickAt(SettingsHwnd(), kAutoLoginBox.x, kAutoLoginBox.y);
        EXPECT_EQ(on, Settings()->GetAutoLogin());
        EXPECT_EQ(on, LoginPage()->IsAutoLoginTicked()) << on;
        EXPECT_EQ(on ? "1" : "0", StateValue("AutoLogin"));
    }
}

TEST_F(SettingsWindowTest, TheUpdateCheckStartsTheUpdaterBesideTheProgram) {
    MakeHost();
    OpenSettings();
    LaunchRecorder shell;
    CScopedSeam<IShellLauncher> seam(&shell);
    ClickAt(SettingsHwnd(), 50, 145);  // the upgrade page
    const POINT update{320, 150};

    // None there: the notice, and nothing started.
    ClickAt(SettingsHwnd(), update.x, update.y);
    ASSERT_TRUE(PumpUntil([&] { return !Notice().empty(); }, 15000));
    EXPECT_EQ("未找到升级程序VUpdate.exe", Notice());
    EXPECT_EQ(0u, shell.Count());
    HideNotice();

    // There: two quick clicks start it twice, each with the whole text.
    const std::string folder = ProgramFolder();
    std::ofstream(folder + "VUpdate.exe", std::ios::binary) << "MZ";
    ClickAt(SettingsHwnd(), update.x, update.y);
    ClickAt(SettingsHwnd(), update.x, update.y);
    ASSERT_TRUE(PumpUntil([&] { return shell.Count() == 2; }, 15000));
    const std::string parameters = std::string("k:vonari v:3.2.0 m:") + CKestrinIMDlg::GetMacAddressText().GetString() +
                                   " o:" + CKestrinIMDlg::GetOsVersionText().GetString();
    for (const LaunchRecorder::Launch& launch : shell.launches) {
        EXPECT_EQ("open", launch.operation);
        EXPECT_EQ(folder + "VUpdate.exe", launch.file);
        EXPECT_EQ(parameters, launch.parameters);
        EXPECT_EQ(folder, launch.directory);
        EXPECT_EQ(SW_SHOWNORMAL, launch.show);
    }
    EXPECT_EQ("", Notice());

    // A launch the shell refuses.
    shell.answer = SE_ERR_ACCESSDENIED;
    ClickAt(SettingsHwnd(), update.x, update.y);
    ASSERT_TRUE(PumpUntil([&] { return !Notice().empty(); }, 15000));
    EXPECT_EQ("升级程序启动失败", Notice());
}

TEST_F(SettingsWindowTest, EachUpdateLaunchIsReleasedWhenItEnds) {
    MakeHost();
    OpenSettings();
    LaunchRecorder shell;
    CScopedSeam<IShellLauncher> seam(&shell);
    ClickAt(SettingsHwnd(), 50, 145);  // the upgrade page
    const POINT update{320, 150};
    auto threadsHeld = [&] { return Snapshot(SettingsHwnd())["state"]["updaterThreads"].asInt(); };
    // Missing, started, refused: each way a launch ends lets its thread go.
    const struct {
        const char* what;
        bool updaterThere;
        INT_PTR shellAnswer;
        int clicks;
    } cases[] = {
        {"no updater", false, 42, 3},
        {"started", true, 42, 5},
        {"refused by the shell", true, SE_ERR_ACCESSDENIED, 2},
    };
    size_t launches = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.updaterThere) std::ofstream(ProgramFolder() + "VUpdate.exe", std::ios::binary) << "MZ";
        shell.answer = c.shellAnswer;
        for (int i = 0; i < c.clicks; ++i) ClickAt(SettingsHwnd(), update.x, update.y);
        if (c.updaterThere) launches += c.clicks;
        ASSERT_TRUE(PumpUntil([&] { return shell.Count() == launches; }, 15000));
        ASSERT_TRUE(PumpUntil([&] { return threadsHeld() == 0; }, 15000))
            << threadsHeld() << " of " << c.clicks << " launches still held";
        EXPECT_EQ(0u, Settings()->UpdaterThreadCount());
        HideNotice();
    }
}

TEST_F(SettingsWindowTest, TheProgramFolderIsRecordedOnlyForVonariExe) {
    MakeHost();
    // This program is not called vonari.exe: the key is written, empty.
    char stored[MAX_PATH] = {};
    ::GetPrivateProfileStringA("state_config", "AppDirectory", "<none>", stored, sizeof stored,
                               ConfigIniPath().c_str());
    EXPECT_EQ("", std::string(stored));
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"D:\\Apps\\vonari.exe", "D:\\Apps\\"},
        {"C:\\Program Files (x86)\\Vonari\\vonari.exe", "C:\\Program Files (x86)\\Vonari\\"},
        {"D:\\Apps\\Vonari.exe", ""},
        {"D:\\Apps\\vonari.exe.bak", ""},
        {"D:\\vonari.exe\\other.exe", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.folder, std::string(AppDirectoryOf(c.path))) << c.path;
    }
}

}  // namespace
