// A small asynchronous WinINet object: it opens its session, reports
// WinINet's notifications as debugger text and signals its events. Kept as
// an operation of the account service's transport, but nothing in the
// program makes one any more (every account request goes through
// KNAccountClient); only its tests do.
#pragma once

#include <afx/CString.h>
#include <afx/HandleOwners.h>

#include <windows.h>
#include <wininet.h>

#include <memory>

class HttpsCmd {
public:
    static constexpr char kAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0;Windows NT 5.1) AppleWebKit";

    // Opens an asynchronous session with the still empty agent text.
    HttpsCmd();
    // Closes the events, removes the status callback, closes the session.
    ~HttpsCmd();
    HttpsCmd(const HttpsCmd&) = delete;
    HttpsCmd& operator=(const HttpsCmd&) = delete;

    // Sets the agent text, makes the three events (auto-reset, not signalled)
    // and opens the session again with that agent and the status callback;
    // false when the session cannot be opened or the callback not installed.
    bool Init();

    static void CALLBACK StatusCallback(HINTERNET handle, DWORD_PTR context, DWORD status,
                                        LPVOID information, DWORD length);

    // 0: a created handle signals the first event, 1: the second.
    void SetState(int state) { state_ = state; }
    HINTERNET session() const { return session_.get(); }
    // 0 to 2; null before Init.
    HANDLE event(int index) const;
    // The last certificate error a completed request reported, or 0.
    DWORD certificateError() const { return certificateError_; }
    const CString& agent() const { return agent_; }

private:
    using InternetHandle = afx::InternetHandle;
    using EventHandle = afx::KernelHandle;

    void OnStatus(DWORD status, LPVOID information, DWORD length);
    void CloseSession();

    // What a request through it would use.
    CString agent_;
    CString server_;
    CString object_;
    CString verb_;
    CString headers_;
    CString postData_;
    CString referer_;
    CString proxy_;
    CString response_;
    CString statusText_;
    CString errorText_;
    CString certificateText_;

    InternetHandle session_;
    EventHandle events_[3];
    INTERNET_STATUS_CALLBACK previousCallback_ = nullptr;
    bool callbackInstalled_ = false;
    int state_ = 0;
    int port_ = 0;
    DWORD certificateError_ = 0;
    DWORD lastError_ = 0;
};
