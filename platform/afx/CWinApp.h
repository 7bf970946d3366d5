// The application object. The program defines one global object of a class
// derived from CWinApp; AfxWinMain (called from WinMain) initialises the
// framework on the user-interface thread and runs InitInstance, then Run or,
// when InitInstance answers FALSE, ExitInstance.
#pragma once

#include <afx/CUiQueue.h>
#include <afx/CWinThread.h>

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    HINSTANCE m_hInstance;
    LPSTR m_lpCmdLine;
    int m_nCmdShow;
    LPCSTR m_pszAppName;
    LPCSTR m_pszExeName;

    virtual BOOL InitApplication();
    int ExitInstance() override;

    HICON LoadIcon(UINT id) const;
    HICON LoadIcon(LPCSTR name) const;
    HICON LoadStandardIcon(LPCSTR name) const;
    HCURSOR LoadCursor(UINT id) const;
    HCURSOR LoadCursor(LPCSTR name) const;
    HCURSOR LoadStandardCursor(LPCSTR name) const;
    virtual int DoMessageBox(LPCSTR prompt, UINT type, UINT helpId);

    // The user-interface queue, started by AfxWinInit on this thread.
    CUiQueue& GetUiQueue() { return m_uiQueue; }

private:
    CUiQueue m_uiQueue;
    char m_exeName[MAX_PATH];
};

CWinApp* AFXAPI AfxGetApp();
CWnd* AFXAPI AfxGetMainWnd();
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE resources);
LPCSTR AFXAPI AfxGetAppName();

// Initialises the framework on the calling (user-interface) thread: instance
// handles, OLE, the common controls and the user-interface queue.
BOOL AFXAPI AfxWinInit(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int cmdShow);
// Undoes AfxWinInit on the same thread.
void AFXAPI AfxWinTerm();
// The framework's main routine; the program's WinMain returns its answer.
int AFXAPI AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int cmdShow);

BOOL AFXAPI AfxOleInit();
void AFXAPI AfxEnableControlContainer();
BOOL AFXAPI AfxInitRichEdit();   // Rich Edit 1.0
BOOL AFXAPI AfxInitRichEdit2();  // Rich Edit 2.0 and later

int AFXAPI AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
int AFXAPI AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));
