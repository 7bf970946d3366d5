#include <afx/CUiQueue.h>

#include <afx/CException.h>
#include <afx/CWinApp.h>

#include <exception>
#include <future>
#include <memory>

namespace {
const UINT kRunMessage = WM_APP + 0x3A1;
const char kClassName[] = "AfxUiQueue";

// Runs a closure; false when it threw. Whatever it throws stops here: an
// exception must not unwind through the system's frames of the message loop.
bool RunGuarded(const std::function<void()>& closure) {
    try {
        closure();
        return true;
    } catch (CException* e) {
        AfxTrace("a closure on the user-interface queue failed: %s\n",
                 static_cast<const char*>(e->GetMessageText()));
        e->Delete();
    } catch (std::exception& e) {
        AfxTrace("a closure on the user-interface queue failed: %s\n", e.what());
    } catch (...) {
        AfxTrace("a closure on the user-interface queue failed\n");
    }
    return false;
}
}  // namespace

CUiQueue::~CUiQueue() { Stop(); }

BOOL CUiQueue::Start() {
    if (IsRunning()) return TRUE;
    WNDCLASSA wc{};
    wc.lpfnWndProc = &CUiQueue::WndProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = kClassName;
    ::RegisterClassA(&wc);  // already registered is fine
    HWND h = ::CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               wc.hInstance, nullptr);
    if (h == nullptr) return FALSE;
    ::SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hWnd = h;
    m_threadId = ::GetCurrentThreadId();
    return TRUE;
}

void CUiQueue::Stop() {
    HWND h;
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        h = m_hWnd;
        m_hWnd = nullptr;
        m_wakes = 0;
        dropped.swap(m_pending);
    }
    if (h != nullptr) {
        ::SetWindowLongPtrA(h, GWLP_USERDATA, 0);
        ::DestroyWindow(h);
    }
    // Dropped closures are destroyed here, outside the lock: a waiting Send
    // learns from that that its closure will never run.
}

BOOL CUiQueue::IsRunning() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hWnd != nullptr;
}

BOOL CUiQueue::Post(std::function<void()> closure) {
    if (!closure) return FALSE;
    HWND h;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_hWnd == nullptr) return FALSE;
        h = m_hWnd;
        m_pending.push_back(std::move(closure));
        ++m_wakes;
    }
    Wake(h);
    return TRUE;
}

void CUiQueue::Wake(HWND h) {
    if (::PostMessageA(h, kRunMessage, 0, 0)) return;
    // A full message queue only delays the closure: the next wake that gets
    // through sees that more closures wait than wakes are on their way.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_wakes > 0) --m_wakes;
}

namespace {
// Tells a waiting Send whether its closure ran, also when it was dropped.
struct Completion {
    std::promise<bool> promise;
    bool ran = false;
    ~Completion() { promise.set_value(ran); }
};
}  // namespace

BOOL CUiQueue::Send(std::function<void()> closure) {
    if (!closure) return FALSE;
    if (::GetCurrentThreadId() == m_threadId && IsRunning()) {
        return RunGuarded(closure) ? TRUE : FALSE;
    }
    std::future<bool> done;
    {
        auto completion = std::make_shared<Completion>();
        done = completion->promise.get_future();
        bool posted = Post([completion, fn = std::move(closure)] {
            // Reported as run only when it returned: a closure that threw
            // did not do what the sender waits for.
            completion->ran = RunGuarded(fn);
        });
        if (!posted) return FALSE;
    }
    return done.get() ? TRUE : FALSE;
}

void CUiQueue::RunNext() {
    std::function<void()> next;
    HWND rewake = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_wakes > 0) --m_wakes;
        if (m_pending.empty() || m_hWnd == nullptr) return;
        next = std::move(m_pending.front());
        m_pending.pop_front();
        // A wake that was lost (a loop that removed it unseen) is replaced.
        if (m_pending.size() > m_wakes) {
            ++m_wakes;
            rewake = m_hWnd;
        }
    }
    if (rewake != nullptr) Wake(rewake);
    RunGuarded(next);
}

LRESULT CALLBACK CUiQueue::WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunMessage) {
        auto* queue = reinterpret_cast<CUiQueue*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        if (queue != nullptr) queue->RunNext();
        return 0;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

CUiQueue* CUiQueue::Get() {
    CWinApp* app = AfxGetApp();
    return app != nullptr ? &app->GetUiQueue() : nullptr;
}

BOOL CUiQueue::IsUiThreadOf(HWND hWnd) {
    CUiQueue* queue = Get();
    return queue != nullptr && queue->IsRunning() &&
           ::GetWindowThreadProcessId(hWnd, nullptr) == queue->GetThreadId();
}

BOOL CUiQueue::RunsHere() {
    CUiQueue* queue = Get();
    return queue == nullptr || !queue->IsRunning() || ::GetCurrentThreadId() == queue->GetThreadId();
}

BOOL AFXAPI AfxRunOnUiThread(std::function<void()> closure) {
    CUiQueue* queue = CUiQueue::Get();
    return queue != nullptr && queue->Post(std::move(closure));
}

BOOL AFXAPI AfxRunOnUiThreadSync(std::function<void()> closure) {
    CUiQueue* queue = CUiQueue::Get();
    return queue != nullptr && queue->Send(std::move(closure));
}
