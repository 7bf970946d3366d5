// A program for the probe's switch test: started through the framework's main
// routine like vonari.exe, it shows one window ("探针目标") until that window
// is closed. Whether the probe answers depends only on how it was started.
#include <afx/afxwin.h>

namespace {
class CTargetWnd : public CWnd {
protected:
    void PostNcDestroy() override { delete this; }
};

class CTargetApp : public CWinApp {
public:
    BOOL InitInstance() override {
        auto* wnd = new CTargetWnd;
        if (!wnd->CreateEx(0, AfxRegisterWndClass(0), "探针目标", WS_POPUP | WS_VISIBLE, 0, 0, 120,
                           60, nullptr, nullptr)) {
            return FALSE;
        }
        m_pMainWnd = wnd;
        return TRUE;  // Run ends when the window is closed
    }
};

CTargetApp theApp;
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int cmdShow) {
    _set_error_mode(_OUT_TO_STDERR);
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    return AfxWinMain(instance, previous, cmdLine, cmdShow);
}
