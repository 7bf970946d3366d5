// A thread with a message loop: the pump with the pre-translate walk, the idle
// time, and what becomes of an exception that escaped a message handler.
#pragma once

#include <afx/CCmdTarget.h>

class CWnd;
class CException;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();

    CWnd* m_pMainWnd;
    HANDLE m_hThread;
    DWORD m_nThreadID;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop: until WM_QUIT, then ExitInstance.
    virtual int Run();
    // The walk from the target window up its parents, ending with the main
    // window; TRUE keeps the message from dispatch.
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(LONG count);
    virtual BOOL IsIdleMessage(MSG* msg);
    // Ends the handling of a message whose handler let an exception escape.
    // By default the exception goes to the debugger output.
    virtual void ProcessWndProcException(CException* e, const MSG* msg);
    virtual CWnd* GetMainWnd();
    // True while Run's message loop runs.
    bool IsRunning() const { return m_running; }

private:
    bool m_running = false;
};

// One message from the queue through the pre-translate walk to its window;
// FALSE on WM_QUIT.
BOOL AFXAPI AfxPumpMessage();
BOOL AFXAPI AfxPreTranslateMessage(MSG* msg);
// The walk itself, as CWinThread::PreTranslateMessage does it.
BOOL AFXAPI AfxInternalPreTranslateMessage(MSG* msg);
// The thread's idle work: temporary wrappers are freed when no message
// handler of this thread is on the stack.
void AFXAPI AfxOnThreadIdle();
