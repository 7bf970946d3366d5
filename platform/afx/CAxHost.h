// A minimal ActiveX container: the client site, the in-place site and frame
// and the ambient properties a control such as the WebBrowser asks for. The
// control is activated in place inside a window and fills its client area.
//
// Dialog templates hold a control as a window of the class "AfxAxHost" whose
// text names the control (a ProgID or a {CLSID}), for example
//   CONTROL "Shell.Explorer.2", 1038, "AfxAxHost", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100
// AfxEnableControlContainer registers the class. A control that cannot be
// created leaves an empty window; the dialog works on without it.
#pragma once

#include <afx/AfxDefs.h>

#include <ole2.h>

class CAxHost {
public:
    CAxHost() = default;
    ~CAxHost() { Destroy(); }
    CAxHost(const CAxHost&) = delete;
    CAxHost& operator=(const CAxHost&) = delete;

    // Needs OLE on the calling thread (AfxOleInit). FALSE when the control
    // could not be created or activated.
    BOOL CreateControl(HWND container, REFCLSID clsid);
    BOOL CreateControl(HWND container, LPCSTR progIdOrClsid);
    void Destroy();
    BOOL HasControl() const { return m_site != nullptr; }
    // Fits the control to the container's client rectangle.
    void FitToContainer();
    // The control's IUnknown, without a reference for the caller.
    IUnknown* GetControlUnknown() const;

    // The host window class for templates.
    static void RegisterHostClass();
    static const char* HostClassName() { return "AfxAxHost"; }
    // Asked of a host window, answers its control's IUnknown (no reference).
    static const UINT kGetControlMessage = WM_APP + 0x3A2;

private:
    class Site;
    Site* m_site = nullptr;
};
