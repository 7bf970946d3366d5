// Pictures of the account and auxiliary windows for people to judge the look:
// the chat window empty, talking, with an emoticon sent, with its send-mode menu, maximised and
// with its splitter moved; the emoticon picker with a hovered face; the
// profile window at the top and scrolled; the notice pop-up and the
// friend-request form; the web advertisement window.
// Saved as PNG under the build tree's look-shots folder (or the folder given
// as the first argument). Run it in the build's Wine session:
//     scripts/look-shots.sh BUILD_DIR
// Exit status 0 when every picture was saved.
#include "../AuxTestSupport.h"
#include "../ChatTestSupport.h"

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNUserFaceDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNUserInfoLookerDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNWarnDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNWebAdvDialog.h"
#include "skin/SkinManager.h"

#include "../../support/TestPaths.h"
#include "../../support/WindowShot.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace Kestrin::UI::Dialogs;

namespace {

class AuxShotsApp : public CWinApp {
public:
    AuxShotsApp() : CWinApp("aux_shots") {}
};
AuxShotsApp g_app;

std::string g_folder;
std::string g_programFolder;

std::string ShotFile(const char* name) {
    if (!g_folder.empty()) return g_folder + name;
    const std::string dir = test_paths::BuildDir() + "look-shots\\";
    ::CreateDirectoryA(dir.c_str(), nullptr);
    return dir + name;
}

// The window as it is on the screen, saved as PNG.
bool Shot(HWND hWnd, const char* name) { return SaveAndReportWindowShot(hWnd, ShotFile(name)); }

// Shown and painted: every paint the window asked for has been done.
void Settle(HWND h) { PumpUntilPainted(h); }

bool ChatWindow() {
    ChatHost host;
    KNChatDialog* chat = host.windows.Open("小明", "13800000002", &host);
    if (chat == nullptr) return false;
    const HWND h = chat->GetSafeHwnd();
    chat->SetWindowPos(&CWnd::wndTopMost, 20, 20, 0, 0, SWP_NOSIZE);
    Settle(h);
    bool ok = Shot(h, "aux-chat-empty.png");

    for (const char* line : {"你好，今晚一起吃饭吗？", "好的，七点见"}) {
        ::SetWindowTextA(chat->GetInputBox().GetSafeHwnd(), line);
        chat->SendChatMessage();
    }
    ::SetWindowTextA(chat->GetInputBox().GetSafeHwnd(), "不见不散");
    chat->GetInputBox().SetSel(-1, -1);
    chat->GetInputBox().InsertPictureFile((g_programFolder + "Face\\35.bmp").c_str());
    MoveTo(h, 60, 12);  // over the link
    Settle(h);
    ok = Shot(h, "aux-chat-talk.png") && ok;
    // Sent: the emoticon goes with the words.
    chat->SendChatMessage();
    ::SetWindowTextA(chat->GetInputBox().GetSafeHwnd(), "明天呢");
    Settle(h);
    ok = Shot(h, "aux-chat-emoticon-sent.png") && ok;

    bool menuShot = false;
    WhenOpens(FindPopupMenu, [&menuShot](HWND menu) {
        Settle(menu);
        menuShot = Shot(menu, "aux-chat-sendmode-menu.png");
        ::PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 1);
    });
    ::SetCursorPos(20 + 540 - 160, 20 + 492 - 30);
    chat->ShowSendModeMenu();
    PumpPending();
    ok = menuShot && ok;

    chat->MaximizeWindow();
    Settle(h);
    ok = Shot(h, "aux-chat-maximised.png") && ok;
    chat->RestoreWindow();
    Settle(h);
    const int border = chat->GetHistoryRect().bottom;
    PostMouse(h, WM_LBUTTONDOWN, 200, border + 2, MK_LBUTTON);
    PostMouse(h, WM_MOUSEMOVE, 200, border - 80, MK_LBUTTON);
    PostMouse(h, WM_LBUTTONUP, 200, border - 80);
    Settle(h);
    ok = Shot(h, "aux-chat-splitter-moved.png") && ok;
    host.windows.DestroyAll();
    return ok;
}

bool EmoticonPicker() {
    KNUserFaceDialog picker(POINT{40, 360}, nullptr);
    bool shot = false;
    WhenOpens([&picker] { return picker.GetSafeHwnd(); },
              [&shot, &picker](HWND h) {
                  ::ShowWindow(h, SW_SHOWNOACTIVATE);
                  const POINT cell = FaceCellCentre(2, 4);
                  ::SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(cell.x, cell.y));
                  Settle(h);
                  shot = Shot(h, "aux-emoticon-picker.png");
                  picker.EndDialog(IDCANCEL);
              });
    picker.DoModal();
    PumpPending();
    return shot;
}

bool ProfileWindow() {
    KNUserInfoLookerDialog* window = KNUserInfoLookerDialog::Open();
    if (window == nullptr) return false;
    const HWND h = window->GetSafeHwnd();
    window->SetWindowPos(&CWnd::wndTopMost, 20, 20, 0, 0, SWP_NOSIZE);
    MoveTo(h, 345 + 30, 510 + 10);  // over "更新"
    Settle(h);
    bool ok = Shot(h, "aux-profile.png");
    ::SendMessageA(window->GetForm()->GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 150), 0);
    Settle(window->GetForm()->GetSafeHwnd());
    Settle(h);
    ok = Shot(h, "aux-profile-scrolled.png") && ok;
    CloseProfileWindows();
    return ok;
}

bool Notices() {
    KNWarnDialog* plain = KNWarnDialog::Make();
    if (plain == nullptr) return false;
    plain->SetWindowText("Vonari提示");
    plain->SetWindowPos(&CWnd::wndTopMost, 20, 20, 0, 0, SWP_NOSIZE);
    plain->ShowWindow(SW_SHOW);
    KNWarnDialog* request = KNWarnDialog::ShowFriendRequestRefused("张三");
    if (request == nullptr) return false;
    request->SetWindowPos(&CWnd::wndTopMost, 20, 200, 0, 0, SWP_NOSIZE);
    MoveTo(request->GetSafeHwnd(), 178 + 30, 119 + 10);  // over "再次请求"
    Settle(plain->GetSafeHwnd());
    Settle(request->GetSafeHwnd());
    const bool first = Shot(plain->GetSafeHwnd(), "aux-notice-default.png");
    const bool second = Shot(request->GetSafeHwnd(), "aux-notice-friend-request.png");
    plain->DestroyWindow();
    request->DestroyWindow();
    return first && second;
}

bool WebAdvertisementWindow() {
    // Nothing listens on port 9: the browser shows its own error page.
    KNWebAdvDialog window("http://127.0.0.1:9/pcclient/advertisements.php?rand=0042", nullptr);
    if (!window.Create(KNWebAdvDialog::IDD_BROWSER, CWnd::GetDesktopWindow())) return false;
    window.SetWindowText("Vonari资讯");
    PumpUntil([&window] { return Probe(window.GetSafeHwnd())["state"]["navigated"].asBool(); }, 30000);
    window.ShowWindowFront();
    PumpUntil([&window] { return window.IsWindowVisible() != FALSE; }, 30000);
    window.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    MoveTo(window.GetSafeHwnd(), 726 + 12, 9);
    Settle(window.GetSafeHwnd());
    const bool shot = Shot(window.GetSafeHwnd(), "aux-web-advert.png");
    window.DestroyWindow();
    return shot;
}

}  // namespace

const std::string& ProgramFolder() { return g_programFolder; }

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
        AfxEnableControlContainer();
        g_programFolder = BuiltProgramFolder();
        // The windows are made from the built program's templates and menu;
        // the program finds its skins and faces under its current folder.
        HMODULE program =
            ::LoadLibraryExA((g_programFolder + "vonari.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (program == nullptr || !AfxInitRichEdit() || !::SetCurrentDirectoryA(g_programFolder.c_str()) ||
            Kestrin::UI::SkinManager::Instance() == nullptr) {
            std::printf("no program folder at %s\n", g_programFolder.c_str());
            status = 2;
        } else {
            AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(program));
            if (!ChatWindow()) status = 1;
            if (!EmoticonPicker()) status = 1;
            if (!ProfileWindow()) status = 1;
            if (!Notices()) status = 1;
            if (!WebAdvertisementWindow()) status = 1;
        }
        AfxWinTerm();
    }
    return status;
}
