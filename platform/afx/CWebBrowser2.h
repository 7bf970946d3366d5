// The WebBrowser control in a window of a dialog. Bound by DDX_Control to a
// template control of the class "AfxAxHost" (text "Shell.Explorer.2"), or to
// any placeholder control, in which the browser is then made; or created with
// Create. When the browser cannot be made the calls do nothing.
//
// The browser belongs to the user-interface thread: called from another
// thread, Navigate2 and Refresh are carried out there through the
// user-interface queue. The probe shows the address last handed to the
// browser ("requested"), loaded or not.
#pragma once

#include <afx/CAxHost.h>
#include <afx/CString.h>
#include <afx/CWnd.h>
#include <afx/HandleOwners.h>

#include <exdisp.h>

#include <memory>

class CWebBrowser2 : public CWnd {
    DECLARE_DYNAMIC(CWebBrowser2)
public:
    CWebBrowser2() = default;
    ~CWebBrowser2() override;

    BOOL Create(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL HasControl() const;
    // The browser, with a reference of the caller's own; null without one.
    afx::ComPtr<IWebBrowser2> GetBrowser() const;

    void Navigate(LPCSTR url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData,
                  VARIANT* headers);
    void Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData,
                   VARIANT* headers);
    void Navigate2(LPCSTR url);
    void Refresh();
    void Stop();
    void GoBack();
    void GoForward();
    CString GetLocationURL() const;
    BOOL GetBusy() const;
    void SetSilent(BOOL silent);
    // The address last handed to the browser; empty before the first.
    CString GetRequestedURL() const { return m_requested; }

    void PublishProbeState(CProbeWriter& writer) override;

protected:
    void PreSubclassWindow() override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // The browser's own host when the window is only a placeholder.
    std::unique_ptr<CAxHost> m_ownHost;
    CString m_requested;
};
