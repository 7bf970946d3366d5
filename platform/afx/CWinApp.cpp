/*
 * Keeps the one application object in a process-wide pointer and answers the framework's global
 * queries from it (main window, instance and resource handles, application name), each with a
 * fallback when no object or value is set. AfxWinMain drives the program. AfxWinInit fills the
 * object's launch and thread fields, derives its names, and starts OLE, the common controls and
 * the user-interface queue. InitApplication and InitInstance follow, then Run or ExitInstance, and
 * AfxWinTerm runs on every path.
 */
#include <afx/CWinApp.h>

#include <afx/AfxHandleMap.h>
#include <afx/AfxState.h>
#include <afx/CAxHost.h>
#include <afx/CProbe.h>
#include <afx/CString.h>
#include <afx/CWnd.h>
#include <afx/afxres.h>

#include <ole2.h>

#include <atomic>
#include <cstring>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
// The framework's module state: the one application object and the handles
// its resources come from.
std::atomic<CWinApp*> g_app{nullptr};
std::atomic<HINSTANCE> g_resources{nullptr};
// Set only after a successful OleInitialize, so AfxWinTerm calls OleUninitialize only to balance
// it; a failed attempt leaves it false and a later AfxOleInit tries again.
bool g_oleInitialised = false;
}  // namespace

CWinApp::CWinApp(LPCSTR appName)
    : m_hInstance(nullptr), m_lpCmdLine(nullptr), m_nCmdShow(SW_SHOWNORMAL),
      m_pszAppName(appName), m_pszExeName(nullptr), m_exeName{} {
    // Only the first CWinApp constructed registers; a later one leaves g_app pointing at the
    // first.
    CWinApp* expected = nullptr;
    g_app.compare_exchange_strong(expected, this);
}

CWinApp::~CWinApp() {
    // Clears g_app only when it still points at this object, so destroying an unregistered second
    // object leaves the first in place.
    CWinApp* self = this;
    g_app.compare_exchange_strong(self, nullptr);
}

BOOL CWinApp::InitApplication() { return TRUE; }

int CWinApp::ExitInstance() { return CWinThread::ExitInstance(); }

HICON CWinApp::LoadIcon(UINT id) const {
    // Numbered resources come from AfxGetResourceHandle, so AfxSetResourceHandle redirects them;
    // the Standard variants pass a null module to get the system's predefined images.
    return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
}
HICON CWinApp::LoadIcon(LPCSTR name) const { return ::LoadIconA(AfxGetResourceHandle(), name); }
HICON CWinApp::LoadStandardIcon(LPCSTR name) const { return ::LoadIconA(nullptr, name); }
HCURSOR CWinApp::LoadCursor(UINT id) const {
    return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
}
HCURSOR CWinApp::LoadCursor(LPCSTR name) const {
    return ::LoadCursorA(AfxGetResourceHandle(), name);
}
HCURSOR CWinApp::LoadStandardCursor(LPCSTR name) const { return ::LoadCursorA(nullptr, name); }

int CWinApp::DoMessageBox(LPCSTR prompt, UINT type, UINT) {
    HWND owner = nullptr;
    // The owner is the main window's last active pop-up, so the box stays above an open dialog;
    // with no main window or handle the box is unowned. The help id is ignored.
    if (CWnd* main = m_pMainWnd) {
        owner = main->GetSafeHwnd();
        if (owner != nullptr) owner = ::GetLastActivePopup(owner);
    }
    return ::MessageBoxA(owner, prompt, AfxGetAppName(), type);
}

CWinApp* AFXAPI AfxGetApp() { return g_app.load(); }

CWnd* AFXAPI AfxGetMainWnd() {
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->GetMainWnd() : nullptr;
}

HINSTANCE AFXAPI AfxGetInstanceHandle() {
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_hInstance != nullptr) return app->m_hInstance;
    return ::GetModuleHandleA(nullptr);
}

HINSTANCE AFXAPI AfxGetResourceHandle() {
    HINSTANCE h = g_resources.load();
    return h != nullptr ? h : AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE resources) { g_resources.store(resources); }

LPCSTR AFXAPI AfxGetAppName() {
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "";
}

BOOL AFXAPI AfxOleInit() {
    if (g_oleInitialised) return TRUE;
    HRESULT hr = ::OleInitialize(nullptr);
    g_oleInitialised = SUCCEEDED(hr);
    return g_oleInitialised ? TRUE : FALSE;
}

BOOL AFXAPI AfxWinInit(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow) {
    CWinApp* app = AfxGetApp();
    if (app != nullptr) {
        app->m_hInstance = instance;
        app->m_lpCmdLine = cmdLine;
        app->m_nCmdShow = cmdShow;
        app->m_hThread = ::GetCurrentThread();
        app->m_nThreadID = ::GetCurrentThreadId();
        // The executable's name without its extension.
        static char exeName[MAX_PATH];
        char path[MAX_PATH] = {};
        ::GetModuleFileNameA(instance, path, MAX_PATH);
        // The static buffer keeps m_pszExeName valid after return. Example: for a path ending in
        // \Tools\Viewer.v2.exe, Viewer.v2.exe is copied after the last backslash, then the last
        // dot is cut, leaving Viewer.v2.
        const char* name = std::strrchr(path, '\\');
        lstrcpynA(exeName, name ? name + 1 : path, MAX_PATH);
        if (char* dot = std::strrchr(exeName, '.')) *dot = '\0';
        app->m_pszExeName = exeName;
        // A name given to the constructor wins; the title is read from the instance's own string
        // table, not the resource handle.
        if (app->m_pszAppName == nullptr) {
            // The title in the program's string table, else the executable's name.
            static char appName[MAX_PATH];
            if (::LoadStringA(instance, AFX_IDS_APP_TITLE, appName, MAX_PATH) > 0)
                app->m_pszAppName = appName;
            else
                app->m_pszAppName = exeName;
        }
    }
    CProbe::ApplyTestSwitch();
    AfxOleInit();
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
    // A queue that fails to start makes AfxWinInit answer FALSE, so AfxWinMain skips
    // InitApplication and InitInstance but still calls AfxWinTerm.
    if (app != nullptr && !app->GetUiQueue().Start()) return FALSE;
    return TRUE;
}

void AFXAPI AfxWinTerm() {
    if (CWinApp* app = AfxGetApp()) app->GetUiQueue().Stop();
    AfxDeleteTempObjects();
    if (g_oleInitialised) {
        ::OleUninitialize();
        g_oleInitialised = false;
    }
}

int AFXAPI AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int cmdShow) {
    CWinApp* app = AfxGetApp();
    int code = -1;
    if (app != nullptr && AfxWinInit(instance, previous, cmdLine, cmdShow) &&
        app->InitApplication()) {
        if (app->InitInstance()) {
            code = app->Run();
        } else {
            // The main window was a local object of InitInstance (a modal
            // dialog): it is gone now and must not be touched.
            app->m_pMainWnd = nullptr;
            code = app->ExitInstance();
        }
    }
    AfxWinTerm();
    return code;
}

void AFXAPI AfxEnableControlContainer() { CAxHost::RegisterHostClass(); }

BOOL AFXAPI AfxInitRichEdit() {
    // Loaded for the life of the process, as the controls' classes live in it.
    static HMODULE module = ::LoadLibraryA("RICHED32.DLL");
    return module != nullptr && AfxInitRichEdit2();
}

BOOL AFXAPI AfxInitRichEdit2() {
    static HMODULE module = ::LoadLibraryA("RICHED20.DLL");
    return module != nullptr ? TRUE : FALSE;
}

int AFXAPI AfxMessageBox(LPCSTR text, UINT type, UINT helpId) {
    if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(text, type, helpId);
    return ::MessageBoxA(nullptr, text, "", type);
}

int AFXAPI AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
    CString text;
    text.LoadString(promptId);
    // The default help id, -1, stands for the prompt's own id; the text comes from the string
    // table.
    return AfxMessageBox(text, type, helpId == static_cast<UINT>(-1) ? promptId : helpId);
}
