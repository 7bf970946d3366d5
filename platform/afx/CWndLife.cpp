/*
 * Tracks, in one process-wide map guarded by a mutex, which CWnd address has a window now and the
 * serial of that attach. AfxBeginWndLife gives each attach a fresh serial from a counter,
 * AfxEndWndLife drops the entry, and a CWndLife compares the serial it took when built with the
 * map's current one. AfxRunOnUiThreadFor tests the life once when posting and again inside the
 * posted closure, so a window destroyed in between drops the call.
 */
#include <afx/CWndLife.h>

#include <afx/CUiQueue.h>
#include <afx/CWnd.h>

#include <mutex>
#include <unordered_map>
#include <utility>

namespace {
// Which object has a window now, and the serial of that window's life. Only
// addresses are kept: asking never touches an object that may be gone.
struct LifeRegistry {
    std::mutex mutex;
    std::unordered_map<const CWnd*, std::uint64_t> lives;
    std::uint64_t lastSerial = 0;
};

LifeRegistry& Registry() {
    static LifeRegistry registry;
    return registry;
}

std::uint64_t CurrentSerial(const CWnd* wnd) {
    // 0 means no window, for a null or unregistered object; serials are pre-incremented from 0, so
    // no attach ever holds 0.
    if (wnd == nullptr) return 0;
    LifeRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto it = registry.lives.find(wnd);
    return it != registry.lives.end() ? it->second : 0;
}
}  // namespace

void AFXAPI AfxBeginWndLife(const CWnd* wnd) {
    LifeRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Example: an object's first attach gets 1; after the end and a new attach at the same address
    // it gets 2, so a life holding 1 is no longer alive.
    registry.lives[wnd] = ++registry.lastSerial;
}

void AFXAPI AfxEndWndLife(const CWnd* wnd) {
    LifeRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.lives.erase(wnd);
}

CWndLife::CWndLife(const CWnd* wnd) : m_wnd(wnd), m_serial(CurrentSerial(wnd)) {}

BOOL CWndLife::IsAlive() const { return m_serial != 0 && CurrentSerial(m_wnd) == m_serial; }

BOOL AFXAPI AfxRunOnUiThreadFor(const CWndLife& life, std::function<void()> closure) {
    if (!closure || !life.IsAlive()) return FALSE;
    return AfxRunOnUiThread([life, fn = std::move(closure)] {
        if (life.IsAlive()) fn();
    });
}

BOOL AFXAPI AfxRunOnUiThreadFor(const CWnd* wnd, std::function<void()> closure) {
    return AfxRunOnUiThreadFor(CWndLife(wnd), std::move(closure));
}

BOOL AFXAPI AfxAssertWndThread(const CWnd* wnd, const char* file, int line) {
    const HWND hWnd = wnd->GetSafeHwnd();
    DWORD owner = 0;
    // The owner is the window's creating thread, or with no window the queue's thread while it
    // runs; 0, owner unknown, lets the call through.
    if (hWnd != nullptr) {
        owner = ::GetWindowThreadProcessId(hWnd, nullptr);
    } else if (CUiQueue* queue = CUiQueue::Get()) {
        owner = queue->IsRunning() ? queue->GetThreadId() : 0;
    }
    if (owner == 0 || owner == ::GetCurrentThreadId()) return TRUE;
#ifdef NDEBUG
    AfxTrace("called off its window's thread (%s:%d): the call is dropped\n", file, line);
    return FALSE;
#else
    AfxAssertFailed(file, line, "called on its window's thread");
    return FALSE;
#endif
}
