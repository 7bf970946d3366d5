// Pictures of the skinned windows for people to judge the look: the sample
// window with one of every control in its states, the message boxes, and the
// skin chooser idle and busy with a download.
// Saved as PNG under the build tree's look-shots folder (or the folder given
// as the first argument). Run it in the build's Wine session:
//     scripts/look-shots.sh BUILD_DIR
// Exit status 0 when every picture was saved.
// Sockets before windows.h, which the others bring.
#include <winsock2.h>

#include "../LookTestSupport.h"
#include "../SampleSkinWindow.h"

#include <afx/HandleOwners.h>

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Dialogs/MainWindow/IWebBaseProvider.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNChangeSkinDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "skin/SkinManager.h"

#include "../../support/TestPaths.h"
#include "../../support/WindowShot.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class LookShotsApp : public CWinApp {
public:
    LookShotsApp() : CWinApp("look_shots") {}
};
LookShotsApp g_app;

std::string g_folder;

std::string ShotFile(const char* name) { return g_folder.empty() ? ShotPath(name) : g_folder + name; }

// The window as it is on the screen, saved as PNG.
bool Shot(HWND hWnd, const char* name) { return SaveAndReportWindowShot(hWnd, ShotFile(name)); }

// Shown and painted: every paint the window asked for has been done.
void Settle(HWND h) { PumpUntilPainted(h); }

bool SampleWindow() {
    SampleSkinWindow w;
    if (!w.Make()) return false;
    w.SetWindowPos(&CWnd::wndTopMost, 30, 30, 0, 0, SWP_NOSIZE);
    w.ShowWindow(SW_SHOW);
    const HWND h = w.GetSafeHwnd();
    ClickAt(h, sample::kBoxA.x, sample::kBoxA.y);
    ClickAt(h, sample::kTab[1].x, sample::kTab[1].y);
    MoveTo(h, sample::kLinkB.x, sample::kLinkB.y);
    MoveTo(h, sample::kOk.x, sample::kOk.y);
    w.SetDlgItemText(9110, "输入框");
    Settle(h);
    return Shot(h, "sample-window.png");
}

bool MessageBoxes() {
    using Kestrin::UI::Dialogs::KNMessageBox;
    KNMessageBox one(nullptr);
    if (!one.Create(KNMessageBox::IDD, nullptr)) return false;
    one.Setup(260, 110, 0);
    one.SetWindowText("Vonari提示");
    one.ShowMessage("您的余额不足，请及时充值。");
    one.SetWindowPos(nullptr, 480, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    one.ShowWindow(SW_SHOW);
    KNMessageBox two(nullptr);
    if (!two.Create(KNMessageBox::IDD, nullptr)) return false;
    two.Setup(250, 110, 1);
    two.SetWindowText("Vonari提示");
    two.ShowMessage("确定要注销当前账号吗？");
    two.ShowSecondLine("注销后需要重新登录");
    two.SetWindowPos(nullptr, 480, 170, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    two.ShowWindow(SW_SHOW);
    MoveTo(two.GetSafeHwnd(), 55 + 30, 72 + 10);
    Settle(one.GetSafeHwnd());
    Settle(two.GetSafeHwnd());
    const bool first = Shot(one.GetSafeHwnd(), "message-box.png");
    const bool second = Shot(two.GetSafeHwnd(), "message-box-two-buttons.png");
    return first && second;
}

// A web site that takes connections and never answers: the chooser stays
// busy while its picture is taken.
class SilentSite : public Kestrin::UI::Dialogs::IWebBaseProvider {
public:
    SilentSite() {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof at;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &length) == 0 && ::listen(listener_, 4) == 0) {
            port_ = ntohs(at.sin_port);
        }
    }
    ~SilentSite() {
        ::closesocket(listener_);
        ::WSACleanup();
    }
    CString WebBaseAddress() override {
        CString base;
        base.Format("http://127.0.0.1:%d/", port_);
        return base;
    }
    bool Listening() const { return port_ != 0; }

private:
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
};

bool SkinChooser() {
    using Kestrin::UI::Dialogs::KNChangeSkinDialog;
    SilentSite site;
    KNChangeSkinDialog chooser(nullptr);
    chooser.m_pMainDlg = &site;
    if (!site.Listening() || !chooser.Create(KNChangeSkinDialog::IDD, CWnd::GetDesktopWindow())) return false;
    chooser.SetWindowText("皮肤设置");
    chooser.SetWindowPos(nullptr, 30, 420, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    chooser.ShowWindow(SW_SHOWNOACTIVATE);
    const HWND h = chooser.GetSafeHwnd();
    Settle(h);
    const bool idle = Shot(h, "skin-chooser.png");
    // The refresh tile: the last one.
    const int last = static_cast<int>(chooser.Tiles().size()) - 1;
    const CPoint tile = KNChangeSkinDialog::TileOrigin(last % KNChangeSkinDialog::kTilesPerPage);
    ClickAt(h, tile.x + 110, tile.y + 60);
    Settle(h);
    const bool busy = chooser.IsBusy() && Shot(h, "skin-chooser-busy.png");
    chooser.ShowWindow(SW_HIDE);  // calls the download off
    return idle && busy;
}

}  // namespace

int main(int argc, char** argv) {
    _set_error_mode(_OUT_TO_STDERR);
    if (argc > 1) {
        g_folder = argv[1];
        if (!g_folder.empty() && g_folder.back() != '\\') g_folder += '\\';
        ::CreateDirectoryA(g_folder.c_str(), nullptr);
    }
    if (!AfxWinInit(::GetModuleHandleA(nullptr), nullptr, ::GetCommandLineA(), SW_SHOWNORMAL)) return 2;
    int status = 0;
    {
        Dravo::Drawing::GdiplusSession gdiplus;
        // The program finds its skins under its current folder.
        const std::string dist = test_paths::BuildDir() + "dist\\";
        if (!::SetCurrentDirectoryA(dist.c_str()) || Kestrin::UI::SkinManager::Instance() == nullptr) {
            std::printf("no program folder at %s\n", dist.c_str());
            status = 2;
        } else {
            if (!SampleWindow()) status = 1;
            if (!MessageBoxes()) status = 1;
            if (!SkinChooser()) status = 1;
        }
        AfxWinTerm();
    }
    return status;
}
