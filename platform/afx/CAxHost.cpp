/*
 * Hosts an OLE control inside a plain window: CAxHost owns one reference-counted Site that serves
 * as client site, in-place site, in-place frame and ambient-property dispatch for the control, and
 * keeps the control's IOleObject and IOleInPlaceObject. CreateControl makes the control from a
 * CLSID, a ProgID or a braced CLSID string and activates it in place over the container's client
 * area; FitToContainer resizes it and Destroy deactivates, closes and releases it. HostWndProc
 * drives this for a window class: it makes a CAxHost on WM_CREATE, keeps it in GWLP_USERDATA,
 * refits on WM_SIZE, answers kGetControlMessage and deletes the host on WM_DESTROY.
 */
#include <afx/CAxHost.h>
#include <afx/HandleOwners.h>

#include <olectl.h>

#include <new>
#include <vector>

// ---- the site -------------------------------------------------------------------------

class CAxHost::Site : public IOleClientSite,
                      public IOleInPlaceSite,
                      public IOleInPlaceFrame,
                      public IDispatch {
public:
    // The site starts with one reference, which CreateControl hands to the host's m_site;
    // releasing it after Close frees the site.
    explicit Site(HWND container) : m_container(container) {}

    HRESULT Activate(REFCLSID clsid);
    void Close();
    void Fit();
    // No AddRef: the pointer lives only as long as the site keeps its object.
    IUnknown* Control() const { return m_object.get(); }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // IOleWindow is reachable through both IOleInPlaceSite and IOleInPlaceFrame, so the
        // static_cast picks the site's; IUnknown always answers as IOleClientSite so identity
        // checks on the site agree.
        if (iid == IID_IUnknown || iid == IID_IOleClientSite)
            *out = static_cast<IOleClientSite*>(this);
        else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
            *out = static_cast<IOleInPlaceSite*>(this);
        else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
            *out = static_cast<IOleInPlaceFrame*>(this);
        else if (iid == IID_IDispatch)
            *out = static_cast<IDispatch*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG n = InterlockedDecrement(&m_refs);
        // At zero the site deletes itself; n is returned from the local because the members are
        // gone.
        if (n == 0) delete this;
        return static_cast<ULONG>(n);
    }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetContainer(IOleContainer** out) override {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (for both the site and the frame)
    STDMETHODIMP GetWindow(HWND* out) override {
        if (out == nullptr) return E_POINTER;
        *out = m_container;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    // The frame handed out is the site itself, AddRef'd because the caller releases it; there is
    // no document window, position and clip are both the container's whole client rectangle, and
    // hwndFrame is the container's top-level ancestor.
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                  LPRECT position, LPRECT clip,
                                  LPOLEINPLACEFRAMEINFO info) override {
        if (frame) {
            *frame = static_cast<IOleInPlaceFrame*>(this);
            AddRef();
        }
        if (document) *document = nullptr;
        if (position) ::GetClientRect(m_container, position);
        if (clip) ::GetClientRect(m_container, clip);
        if (info) {
            info->fMDIApp = FALSE;
            info->hwndFrame = ::GetAncestor(m_container, GA_ROOT);
            info->haccel = nullptr;
            info->cAccelEntries = 0;
        }
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    // The control's requested rectangle is taken as given, as both position and clip; before
    // activation yields an in-place object the request is ignored.
    STDMETHODIMP OnPosRectChange(LPCRECT rect) override {
        if (m_inPlace && rect != nullptr) m_inPlace->SetObjectRects(rect, rect);
        return S_OK;
    }

    // IOleInPlaceUIWindow and IOleInPlaceFrame: no menus, tools or status bar.
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IDispatch: the ambient properties.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                        EXCEPINFO*, UINT*) override {
        // Only property reads are answered, and only into a supplied VARIANT; e.g. a read of
        // DISPID_AMBIENT_USERMODE yields VT_BOOL VARIANT_TRUE, run mode rather than design mode.
        if (!(flags & DISPATCH_PROPERTYGET) || result == nullptr) return DISP_E_MEMBERNOTFOUND;
        ::VariantInit(result);
        switch (id) {
        case DISPID_AMBIENT_USERMODE:
            result->vt = VT_BOOL;
            result->boolVal = VARIANT_TRUE;
            return S_OK;
        case DISPID_AMBIENT_SHOWGRABHANDLES:
        case DISPID_AMBIENT_SHOWHATCHING:
        case DISPID_AMBIENT_DISPLAYASDEFAULT:
        case DISPID_AMBIENT_UIDEAD:
        case DISPID_AMBIENT_MESSAGEREFLECT:
            result->vt = VT_BOOL;
            result->boolVal = VARIANT_FALSE;
            return S_OK;
        case DISPID_AMBIENT_LOCALEID:
            result->vt = VT_I4;
            result->lVal = static_cast<LONG>(::GetUserDefaultLCID());
            return S_OK;
        // Any other ambient id answers DISP_E_MEMBERNOTFOUND, leaving that property to the
        // control's own default.
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    virtual ~Site() = default;

    LONG m_refs = 1;
    HWND m_container;
    afx::ComPtr<IOleObject> m_object;
    afx::ComPtr<IOleInPlaceObject> m_inPlace;
};

// Order matters: the misc status decides whether the control gets the client site before InitNew
// or after, InitNew gives it fresh state when it offers IPersistStreamInit, OleSetContainedObject
// marks it embedded, and DoVerb activates it in place over the container's client rectangle.
HRESULT CAxHost::Site::Activate(REFCLSID clsid) {
    IOleObject* object = nullptr;
    HRESULT hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                    reinterpret_cast<void**>(&object));
    // A success code with a null object becomes E_FAIL so the caller always sees a failure.
    if (FAILED(hr) || object == nullptr) {
        return FAILED(hr) ? hr : E_FAIL;
    }
    m_object.reset(object);
    DWORD misc = 0;
    m_object->GetMiscStatus(DVASPECT_CONTENT, &misc);
    IOleClientSite* site = static_cast<IOleClientSite*>(this);
    if (misc & OLEMISC_SETCLIENTSITEFIRST) m_object->SetClientSite(site);
    IPersistStreamInit* init = nullptr;
    if (SUCCEEDED(m_object->QueryInterface(IID_IPersistStreamInit,
                                           reinterpret_cast<void**>(&init))) && init) {
        afx::ComPtr<IPersistStreamInit>(init)->InitNew();
    }
    if (!(misc & OLEMISC_SETCLIENTSITEFIRST)) m_object->SetClientSite(site);
    ::OleSetContainedObject(m_object.get(), TRUE);
    RECT rect;
    ::GetClientRect(m_container, &rect);
    hr = m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, m_container, &rect);
    if (FAILED(hr)) {
        // Close undoes the partial setup, detaching the client site, before the failure is
        // returned.
        Close();
        return hr;
    }
    IOleInPlaceObject* inPlace = nullptr;
    if (SUCCEEDED(m_object->QueryInterface(IID_IOleInPlaceObject,
                                           reinterpret_cast<void**>(&inPlace))) && inPlace) {
        // Without IOleInPlaceObject the control stays, but Fit and OnPosRectChange leave its size
        // alone.
        m_inPlace.reset(inPlace);
        m_inPlace->SetObjectRects(&rect, &rect);
    }
    return S_OK;
}

// In-place deactivation comes first, then closing without saving, then SetClientSite(nullptr),
// which lets the control drop the references it holds on the site; each pointer is reset, so a
// second Close does nothing.
void CAxHost::Site::Close() {
    if (m_inPlace) {
        m_inPlace->InPlaceDeactivate();
        m_inPlace.reset();
    }
    if (m_object) {
        m_object->Close(OLECLOSE_NOSAVE);
        m_object->SetClientSite(nullptr);
        m_object.reset();
    }
}

void CAxHost::Site::Fit() {
    if (!m_inPlace) return;
    RECT rect;
    ::GetClientRect(m_container, &rect);
    m_inPlace->SetObjectRects(&rect, &rect);
}

// ---- the host ---------------------------------------------------------------------------

BOOL CAxHost::CreateControl(HWND container, REFCLSID clsid) {
    // Any earlier control is destroyed first, so a host holds at most one site, and after a
    // failure m_site stays null.
    Destroy();
    if (container == nullptr) return FALSE;
    Site* site = new (std::nothrow) Site(container);
    if (site == nullptr) return FALSE;
    // Activate has already closed what it opened; Release drops the only reference to the site.
    if (FAILED(site->Activate(clsid))) {
        site->Release();
        return FALSE;
    }
    m_site = site;
    return TRUE;
}

BOOL CAxHost::CreateControl(HWND container, LPCSTR progIdOrClsid) {
    if (progIdOrClsid == nullptr || *progIdOrClsid == '\0') return FALSE;
    // With -1 the length counts the terminating null, so wide ends in one and the parsers get a
    // terminated string.
    int length = ::MultiByteToWideChar(CP_ACP, 0, progIdOrClsid, -1, nullptr, 0);
    std::vector<wchar_t> wide(static_cast<size_t>(length));
    ::MultiByteToWideChar(CP_ACP, 0, progIdOrClsid, -1, wide.data(), length);
    CLSID clsid;
    // A leading brace selects parsing as a CLSID string; anything else, such as My.Control.1, is
    // looked up as a ProgID.
    HRESULT hr = wide[0] == L'{' ? ::CLSIDFromString(wide.data(), &clsid)
                                 : ::CLSIDFromProgID(wide.data(), &clsid);
    if (FAILED(hr)) return FALSE;
    return CreateControl(container, clsid);
}

void CAxHost::Destroy() {
    if (m_site == nullptr) return;
    // m_site is cleared before Close and Release, so anything re-entering the host during shutdown
    // already finds no control.
    Site* site = m_site;
    m_site = nullptr;
    site->Close();
    site->Release();
}

void CAxHost::FitToContainer() {
    if (m_site != nullptr) m_site->Fit();
}

IUnknown* CAxHost::GetControlUnknown() const {
    return m_site != nullptr ? m_site->Control() : nullptr;
}

namespace {
// RegisterHostClass registers this as a second class name for the same procedure, and WM_CREATE
// treats a class name beginning with a brace as the control to make.
const char kWebBrowserClass[] = "{8856F961-340A-11D0-A96B-00C04FD705A2}";

LRESULT CALLBACK HostWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The host is null before WM_CREATE stores it and after WM_DESTROY clears it, so every case
    // checks for null.
    auto* host = reinterpret_cast<CAxHost*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    switch (message) {
    case WM_CREATE: {
        host = new (std::nothrow) CAxHost;
        // Returning 0 lets creation succeed with no host, leaving an empty window.
        if (host == nullptr) return 0;
        ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // The window text names the control; when it is empty, a class name starting with '{' is
        // used, so a window of the class named by kWebBrowserClass makes that CLSID.
        const char* name = (cs->lpszName != nullptr && *cs->lpszName != '\0') ? cs->lpszName : nullptr;
        char cls[64] = {};
        ::GetClassNameA(hWnd, cls, sizeof cls);
        if (name == nullptr && cls[0] == '{') name = cls;
        // A control that cannot be made leaves the window empty, never the dialog broken.
        if (name != nullptr) host->CreateControl(hWnd, name);
        return 0;
    }
    case WM_SIZE:
        if (host != nullptr) host->FitToContainer();
        return 0;
    case WM_ERASEBKGND:
        // With a control present, erasing is reported done so the background is not painted over
        // it; without one, DefWindowProc erases with the class brush.
        if (host != nullptr && host->HasControl()) return TRUE;
        break;
    case WM_DESTROY:
        // USERDATA is cleared before delete so later messages such as WM_NCDESTROY find no host.
        if (host != nullptr) {
            ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
            delete host;
        }
        return 0;
    default:
        // The control's IUnknown comes back without AddRef, or null when there is none.
        if (message == CAxHost::kGetControlMessage)
            return reinterpret_cast<LRESULT>(host != nullptr ? host->GetControlUnknown() : nullptr);
        break;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}
}  // namespace

void CAxHost::RegisterHostClass() {
    for (const char* name : {HostClassName(), kWebBrowserClass}) {
        WNDCLASSA wc{};
        // A class already registered under this name is skipped, so repeated calls register
        // nothing new.
        if (::GetClassInfoA(::GetModuleHandleA(nullptr), name, &wc)) continue;
        wc.style = CS_DBLCLKS | CS_GLOBALCLASS;  // templates of any module find it
        wc.lpfnWndProc = &HostWndProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
        // COLOR_WINDOW + 1 is the system-colour form RegisterClass accepts for a brush; the +1
        // keeps colour index zero from reading as a null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = name;
        ::RegisterClassA(&wc);
    }
}
