// The one way a result from another thread asks whether its window is still
// there. A CWndLife names one window of one CWnd object: it ends when that
// window is destroyed or the object is freed, and a later window, of the same
// object or of a new object at the same address, is never the same life (each
// attach of a window to an object has a serial of its own).
//
//   CWndLife life(this);                          // while `this` surely lives
//   ...hand life and this to a worker thread, which then does:
//       CString text = Fetch();
//       AfxRunOnUiThreadFor(life, [this, text] { ShowResult(text); });
//
// The closure runs on the user-interface thread only while the life goes on,
// so `this` is safe to use inside it; otherwise it is dropped unrun. Whether a
// result is stale for another reason (a newer request, another account) stays
// the caller's own test.
#pragma once

#include <afx/AfxDefs.h>

#include <cstdint>
#include <functional>

class CWnd;

class CWndLife {
public:
    // Names no window: never alive.
    CWndLife() = default;
    // The window the object has now (none: never alive). Any thread, but only
    // while the object is known to live: a worker takes its life before it
    // starts, on the thread that started it, not from a pointer it kept.
    explicit CWndLife(const CWnd* wnd);

    // True while the same window of the same object exists. Only on the
    // user-interface thread does a true answer let the caller use the object.
    BOOL IsAlive() const;
    explicit operator bool() const { return IsAlive() != FALSE; }

private:
    const CWnd* m_wnd = nullptr;
    std::uint64_t m_serial = 0;  // 0: no window
};

// Runs the closure on the user-interface thread if the window still lives
// then, else drops it. FALSE when it is dropped at once (the window is gone
// already) or the queue does not run. The pointer form is for callers that
// know the object lives while they post (the user-interface thread, or a
// thread its owner joins before it goes); a worker posts with a CWndLife.
BOOL AFXAPI AfxRunOnUiThreadFor(const CWndLife& life, std::function<void()> closure);
BOOL AFXAPI AfxRunOnUiThreadFor(const CWnd* wnd, std::function<void()> closure);

// For the methods of a window that touch it: they belong on the window's own
// thread (a window without one: the user-interface thread), and a worker hands
// its call over with AfxRunOnUiThreadFor. A call from another thread is the
// caller's fault: a debug build stops there; a release build writes it to the
// debugger output and answers FALSE, and the method leaves its window alone.
//   if (!ASSERT_WND_THREAD(this)) return;
BOOL AFXAPI AfxAssertWndThread(const CWnd* wnd, const char* file, int line);
#define ASSERT_WND_THREAD(wnd) AfxAssertWndThread((wnd), __FILE__, __LINE__)

// Called by CWnd only: a window was attached to the object, or left it.
void AFXAPI AfxBeginWndLife(const CWnd* wnd);
void AFXAPI AfxEndWndLife(const CWnd* wnd);
