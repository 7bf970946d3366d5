/*
 * Hosts the WebBrowser ActiveX control in a CWnd: when the window is already a host window the
 * control lives there and is reached by a message, otherwise PreSubclassWindow builds a private
 * CAxHost inside the window. Every operation first obtains the browser interface through
 * GetBrowser and does nothing when there is none. Navigate2 and Refresh check whether the window
 * belongs to another thread; if so they post themselves to the user-interface queue with copies of
 * their arguments and find the object again from the window handle when the closure runs.
 */
#include <afx/CWebBrowser2.h>

#include <afx/CProbeWriter.h>
#include <afx/CUiQueue.h>

#include <oleauto.h>

#include <vector>

IMPLEMENT_DYNAMIC(CWebBrowser2, CWnd)

BEGIN_MESSAGE_MAP(CWebBrowser2, CWnd)
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
// Passed as the window text of windows made by Create, and also accepted as a class name that
// marks a host window.
const char kWebBrowserClsid[] = "{8856F961-340A-11D0-A96B-00C04FD705A2}";

bool IsHostWindow(HWND h) {
    // Class names longer than 63 characters are cut and then match neither name.
    char cls[64] = {};
    ::GetClassNameA(h, cls, sizeof cls);
    // The comparison ignores case, so a class name written in any case still matches.
    return lstrcmpiA(cls, CAxHost::HostClassName()) == 0 || lstrcmpiA(cls, kWebBrowserClsid) == 0;
}

BSTR ToBstr(LPCSTR text) {
    // The first call returns the length needed including the terminator; null text is converted as
    // an empty string.
    int length = ::MultiByteToWideChar(CP_ACP, 0, text ? text : "", -1, nullptr, 0);
    std::vector<wchar_t> wide(static_cast<size_t>(length));
    ::MultiByteToWideChar(CP_ACP, 0, text ? text : "", -1, wide.data(), length);
    return ::SysAllocString(wide.data());
}

// The text of an address given as a VARIANT (a string, or a reference to one).
CString TextOf(const VARIANT* v) {
    while (v != nullptr && v->vt == (VT_BYREF | VT_VARIANT)) v = v->pvarVal;
    if (v == nullptr) return CString();
    VARIANT text;
    ::VariantInit(&text);
    // Numbers and other types are converted to text as well; a failed conversion or a null BSTR
    // gives an empty string.
    if (FAILED(::VariantChangeType(&text, const_cast<VARIANT*>(v), 0, VT_BSTR)) || text.bstrVal == nullptr) {
        ::VariantClear(&text);
        return CString();
    }
    const int n = ::WideCharToMultiByte(CP_ACP, 0, text.bstrVal, -1, nullptr, 0, nullptr, nullptr);
    // At least one byte, so that data() points at a terminated empty string when there is nothing
    // to convert.
    std::vector<char> out(n > 0 ? n : 1, '\0');
    if (n > 0) ::WideCharToMultiByte(CP_ACP, 0, text.bstrVal, -1, out.data(), n, nullptr, nullptr);
    ::VariantClear(&text);
    return CString(out.data());
}

bool OnOtherThread(HWND h) {
    // A null window counts as this thread, so calls before creation take the direct path and
    // return at the null browser check.
    return h != nullptr && ::GetWindowThreadProcessId(h, nullptr) != ::GetCurrentThreadId();
}

// The arguments of a navigation that must cross to the user-interface thread.
struct NavigateArgs {
    // Slots in the order url, flags, targetFrame, postData, headers.
    VARIANT v[5];
    NavigateArgs() {
        for (VARIANT& x : v) ::VariantInit(&x);
    }
    ~NavigateArgs() {
        for (VARIANT& x : v) ::VariantClear(&x);
    }
    // Empty slots become null again, so arguments the caller left out are still left out on the
    // other thread.
    VARIANT* Get(int i) { return v[i].vt == VT_EMPTY ? nullptr : &v[i]; }
};
}  // namespace

CWebBrowser2::~CWebBrowser2() {
    if (m_ownHost) m_ownHost->Destroy();
}

BOOL CWebBrowser2::Create(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    CAxHost::RegisterHostClass();
    (void)windowName;
    // windowName is ignored; the window text is always the browser's CLSID.
    return CWnd::CreateEx(0, CAxHost::HostClassName(), kWebBrowserClsid, style | WS_CHILD, rect,
                          parent, id);
}

void CWebBrowser2::PreSubclassWindow() {
    // A window of another class is only a placeholder: the control is created inside it with a
    // host owned by this object.
    if (!IsHostWindow(m_hWnd)) {
        m_ownHost.reset(new CAxHost);
        m_ownHost->CreateControl(m_hWnd, kWebBrowserClsid);
    }
    CWnd::PreSubclassWindow();
}

void CWebBrowser2::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // Only the private host is resized here.
    if (m_ownHost) m_ownHost->FitToContainer();
}

void CWebBrowser2::OnDestroy() {
    // The host is destroyed before the base handler runs, while the window still exists.
    if (m_ownHost) m_ownHost->Destroy();
    CWnd::OnDestroy();
}

afx::ComPtr<IWebBrowser2> CWebBrowser2::GetBrowser() const {
    if (m_hWnd == nullptr) return nullptr;
    IUnknown* control = nullptr;
    if (m_ownHost) control = m_ownHost->GetControlUnknown();
    else control = reinterpret_cast<IUnknown*>(::SendMessageA(m_hWnd, CAxHost::kGetControlMessage, 0, 0));
    if (control == nullptr) return nullptr;
    IWebBrowser2* browser = nullptr;
    // QueryInterface adds the reference that the returned ComPtr holds.
    if (FAILED(control->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser))))
        return nullptr;
    return afx::ComPtr<IWebBrowser2>(browser);
}

BOOL CWebBrowser2::HasControl() const {
    return GetBrowser() ? TRUE : FALSE;
}

void CWebBrowser2::Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrame,
                             VARIANT* postData, VARIANT* headers) {
    if (OnOtherThread(m_hWnd)) {
        // Shared so that the copied arguments live until the queued closure has run or been
        // dropped.
        auto args = std::make_shared<NavigateArgs>();
        VARIANT* in[5] = {url, flags, targetFrame, postData, headers};
        for (int i = 0; i < 5; ++i) {
            // Deep copies: the caller's VARIANTs, such as the temporary made in Navigate2(LPCSTR),
            // may be cleared before the closure runs.
            if (in[i] != nullptr) ::VariantCopy(&args->v[i], in[i]);
        }
        HWND h = m_hWnd;
        AfxRunOnUiThread([h, args] {
            // The window is looked up again when the closure runs, so a window destroyed in the
            // meantime is skipped instead of reached through a stale this pointer.
            auto* self = dynamic_cast<CWebBrowser2*>(CWnd::FromHandlePermanent(h));
            if (self != nullptr)
                self->Navigate2(args->Get(0), args->Get(1), args->Get(2), args->Get(3), args->Get(4));
        });
        return;
    }
    const afx::ComPtr<IWebBrowser2> browser = GetBrowser();
    // Nothing is recorded or loaded without a browser or an address.
    if (!browser || url == nullptr) return;
    // Recorded before navigating, so the probe shows the request even when loading never finishes.
    m_requested = TextOf(url);
    browser->Navigate2(url, flags, targetFrame, postData, headers);
}

void CWebBrowser2::PublishProbeState(CProbeWriter& writer) {
    CWnd::PublishProbeState(writer);
    writer.Add("requested", m_requested);
}

void CWebBrowser2::Navigate2(LPCSTR url) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = ToBstr(url);
    Navigate2(&v, nullptr, nullptr, nullptr, nullptr);
    ::VariantClear(&v);
}

void CWebBrowser2::Navigate(LPCSTR url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData,
                            VARIANT* headers) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BSTR;
    // The narrow string is handed on as a BSTR VARIANT together with the caller's optional
    // arguments.
    v.bstrVal = ToBstr(url);
    Navigate2(&v, flags, targetFrame, postData, headers);
    ::VariantClear(&v);
}

void CWebBrowser2::Refresh() {
    if (OnOtherThread(m_hWnd)) {
        HWND h = m_hWnd;
        AfxRunOnUiThread([h] {
            if (auto* self = dynamic_cast<CWebBrowser2*>(CWnd::FromHandlePermanent(h))) self->Refresh();
        });
        return;
    }
    if (const afx::ComPtr<IWebBrowser2> browser = GetBrowser()) {
        browser->Refresh();
    }
}

void CWebBrowser2::Stop() {
    if (const afx::ComPtr<IWebBrowser2> browser = GetBrowser()) {
        browser->Stop();
    }
}

void CWebBrowser2::GoBack() {
    if (const afx::ComPtr<IWebBrowser2> browser = GetBrowser()) {
        browser->GoBack();
    }
}

void CWebBrowser2::GoForward() {
    if (const afx::ComPtr<IWebBrowser2> browser = GetBrowser()) {
        browser->GoForward();
    }
}

CString CWebBrowser2::GetLocationURL() const {
    CString result;
    const afx::ComPtr<IWebBrowser2> browser = GetBrowser();
    if (!browser) return result;
    BSTR url = nullptr;
    if (SUCCEEDED(browser->get_LocationURL(&url)) && url != nullptr) {
        // The length counts the terminator, so the buffer holds the whole address and
        // ReleaseBuffer finds its end.
        int length = ::WideCharToMultiByte(CP_ACP, 0, url, -1, nullptr, 0, nullptr, nullptr);
        if (length > 0) {
            char* buffer = result.GetBuffer(length);
            ::WideCharToMultiByte(CP_ACP, 0, url, -1, buffer, length, nullptr, nullptr);
            result.ReleaseBuffer();
        }
        ::SysFreeString(url);
    }
    return result;
}

BOOL CWebBrowser2::GetBusy() const {
    VARIANT_BOOL busy = VARIANT_FALSE;
    if (const afx::ComPtr<IWebBrowser2> browser = GetBrowser()) {
        // A failed call leaves busy at VARIANT_FALSE, so no browser and an error both read as
        // idle.
        browser->get_Busy(&busy);
    }
    return busy != VARIANT_FALSE;
}

void CWebBrowser2::SetSilent(BOOL silent) {
    if (const afx::ComPtr<IWebBrowser2> browser = GetBrowser()) {
        browser->put_Silent(silent ? VARIANT_TRUE : VARIANT_FALSE);
    }
}
