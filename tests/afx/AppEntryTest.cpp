// The entry point as the program uses it: WinMain hands over to the framework,
// whose main routine runs the application object's InitInstance (a hidden
// host run modally) and then ExitInstance. The exit status tells the result.
#include <afx/afxwin.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "afx_test_ids.h"

namespace {
int g_failures = 0;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "failed: %s\n", what);
    ++g_failures;
}

class CHostDialog : public CDialog {
public:
    CHostDialog() : CDialog(IDD_PLAIN) {}
    bool queueRan = false;
    bool everShown = false;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        ShowWindow(SW_HIDE);
        // Another thread's effect arrives through the queue inside the host's loop.
        AfxRunOnUiThread([this] {
            queueRan = true;
            everShown = IsWindowVisible() != FALSE;
            PostMessage(WM_CLOSE);
        });
        return TRUE;
    }
};

class CEntryApp : public CWinApp {
public:
    bool exited = false;

    BOOL InitInstance() override {
        Check(AfxGetApp() == this, "the application object is the program's");
        Check(m_hInstance == ::GetModuleHandleA(nullptr), "the instance handle is set");
        // Given no name, the application takes its title from the string table.
        Check(std::strcmp(AfxGetAppName(), "测试程序") == 0, "the application's name is its title");
        Check(std::strcmp(m_pszExeName, "afx_entry_tests") == 0, "the executable's name");
        // OLE is initialised on this thread already.
        HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        Check(hr == S_FALSE, "OLE is initialised on the user-interface thread");
        if (SUCCEEDED(hr)) ::CoUninitialize();
        AfxEnableControlContainer();
        Check(AfxInitRichEdit() != FALSE, "Rich Edit loads");
        CHostDialog host;
        m_pMainWnd = &host;
        Check(host.DoModal() == IDCANCEL, "closing the host ends its loop");
        Check(host.queueRan, "the queue runs in the host's loop");
        Check(!host.everShown, "the host stays hidden");
        return FALSE;  // the program ends when the host closes
    }

    int ExitInstance() override {
        exited = true;
        Check(m_pMainWnd == nullptr, "the gone host is not the main window any more");
        return CWinApp::ExitInstance();
    }
};

CEntryApp theApp;
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int cmdShow) {
    _set_error_mode(_OUT_TO_STDERR);
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    if (::GetACP() != 936) return 3;
    int code = AfxWinMain(instance, previous, cmdLine, cmdShow);
    Check(theApp.exited, "ExitInstance runs after InitInstance answers FALSE");
    Check(code == 0, "the exit code without WM_QUIT is 0");
    return g_failures == 0 ? 0 : 1;
}
