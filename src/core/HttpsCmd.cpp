/*
 * Opens an asynchronous WinINet session whose status callback hands each notification, through the
 * request's context value, to the owning object's OnStatus. OnStatus writes the notifications as
 * debugger text, records the errors of completed requests and sets one of three auto-reset events.
 * Init has to run before any event exists: it makes the events and reopens the session with the
 * agent text and the callback. state_ picks the event a created handle sets, and a completed
 * request always sets the third.
 */
#include "core/HttpsCmd.h"

#include <vector>

namespace {

// The certificate and client-certificate failures; only these codes are kept in certificateError_.
bool IsCertificateError(DWORD error) {
    switch (error) {
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_CERT_NO_REV:
    case ERROR_INTERNET_SEC_CERT_REV_FAILED:
    case ERROR_INTERNET_SEC_CERT_REVOKED:
    case ERROR_INTERNET_SEC_INVALID_CERT:
    case ERROR_INTERNET_CLIENT_AUTH_CERT_NEEDED:
        return true;
    default:
        return false;
    }
}

// WinINet's own codes have their texts in wininet.dll, the rest in the system.
CString ErrorText(DWORD error) {
    char* text = nullptr;
    DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS;
    HMODULE module = nullptr;
    // Only codes in WinINet's own range are looked up in wininet.dll.
    if (error >= INTERNET_ERROR_BASE && error <= INTERNET_ERROR_LAST) {
        module = GetModuleHandleA("wininet.dll");
    }
    // If wininet.dll is not loaded, the code is looked up among the system's messages instead.
    flags |= module != nullptr ? FORMAT_MESSAGE_FROM_HMODULE : FORMAT_MESSAGE_FROM_SYSTEM;
    FormatMessageA(flags, module, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    CString result;
    if (text != nullptr) {
        result = text;
        LocalFree(text);
    }
    // Drops the line break that FormatMessage puts at the end of its texts.
    result.TrimRight();
    return result;
}

CString LastResponseText() {
    DWORD error = 0;
    DWORD size = 0;
    // The call without a buffer only reports the size the text needs.
    InternetGetLastResponseInfoA(&error, nullptr, &size);
    // One byte more for the terminator; the vector starts zeroed, so a size of 0 still yields an
    // empty string.
    std::vector<char> text(size + 1);
    DWORD got = size + 1;
    if (!InternetGetLastResponseInfoA(&error, text.data(), &got)) return CString();
    return CString(text.data());
}

void Trace(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    _vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    // _vsnprintf leaves no terminator when it truncates, so at most 511 characters go out.
    line[sizeof line - 1] = '\0';
    OutputDebugStringA(line);
}

}  // namespace

constexpr char HttpsCmd::kAgent[];

HttpsCmd::HttpsCmd()
    : session_(InternetOpenA(agent_, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr,
                             INTERNET_FLAG_ASYNC)) {}

HttpsCmd::~HttpsCmd() {
    for (EventHandle& e : events_) e.reset();
    CloseSession();
}

void HttpsCmd::CloseSession() {
    // The callback is removed only if Init installed it, and before the handle closes, so no
    // notification arrives for a closed session.
    if (session_ && callbackInstalled_) InternetSetStatusCallbackA(session_.get(), nullptr);
    callbackInstalled_ = false;
    session_.reset();
}

bool HttpsCmd::Init() {
    // The constructor's session would otherwise stay open unseen.
    CloseSession();
    agent_ = kAgent;
    for (EventHandle& e : events_) e.reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    session_.reset(InternetOpenA(agent_, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr,
                                 INTERNET_FLAG_ASYNC));
    if (!session_) return false;
    const INTERNET_STATUS_CALLBACK previous =
        InternetSetStatusCallbackA(session_.get(), &HttpsCmd::StatusCallback);
    if (previous == INTERNET_INVALID_STATUS_CALLBACK) return false;
    previousCallback_ = previous;
    callbackInstalled_ = true;
    return true;
}

HANDLE HttpsCmd::event(int index) const {
    // An index outside 0 to 2 gives null instead of reading past the array.
    return index >= 0 && index < 3 ? events_[index].get() : nullptr;
}

void CALLBACK HttpsCmd::StatusCallback(HINTERNET, DWORD_PTR context, DWORD status,
                                       LPVOID information, DWORD length) {
    // Only a nonzero context is taken as the object's address; notifications with context 0 are
    // dropped.
    if (context != 0) reinterpret_cast<HttpsCmd*>(context)->OnStatus(status, information, length);
}

void HttpsCmd::OnStatus(DWORD status, LPVOID information, DWORD length) {
    switch (status) {
    case INTERNET_STATUS_HANDLE_CREATED:
        // Any state other than 0 or 1 signals neither event.
        if (state_ == 0 && events_[0]) SetEvent(events_[0].get());
        if (state_ == 1 && events_[1]) SetEvent(events_[1].get());
        break;
    case INTERNET_STATUS_REQUEST_COMPLETE: {
        const INTERNET_ASYNC_RESULT* result = static_cast<const INTERNET_ASYNC_RESULT*>(information);
        // A completion without a result structure counts as success (0).
        const DWORD error = result != nullptr ? result->dwError : 0;
        lastError_ = error;
        // certificateError_ is not cleared by a later success, so it keeps the last certificate
        // failure.
        if (IsCertificateError(error)) certificateError_ = error;
        if (error == ERROR_SUCCESS) {
            Trace("HttpsCmd: request complete\n");
        } else if (error == ERROR_INTERNET_EXTENDED_ERROR) {
            Trace("HttpsCmd: %s\n", LastResponseText().GetString());
        } else {
            Trace("HttpsCmd: error %lu: %s\n", error, ErrorText(error).GetString());
        }
        // Set after the error is stored, so a waiter woken by it reads this request's values.
        if (events_[2]) SetEvent(events_[2].get());
        break;
    }
    case INTERNET_STATUS_RESOLVING_NAME: Trace("HttpsCmd: resolving name\n"); break;
    case INTERNET_STATUS_NAME_RESOLVED: Trace("HttpsCmd: name resolved\n"); break;
    case INTERNET_STATUS_CONNECTING_TO_SERVER: Trace("HttpsCmd: connecting\n"); break;
    case INTERNET_STATUS_CONNECTED_TO_SERVER: Trace("HttpsCmd: connected\n"); break;
    case INTERNET_STATUS_SENDING_REQUEST: Trace("HttpsCmd: sending request\n"); break;
    case INTERNET_STATUS_REQUEST_SENT: Trace("HttpsCmd: request sent\n"); break;
    case INTERNET_STATUS_RECEIVING_RESPONSE: Trace("HttpsCmd: receiving response\n"); break;
    case INTERNET_STATUS_RESPONSE_RECEIVED: Trace("HttpsCmd: response received\n"); break;
    case INTERNET_STATUS_REDIRECT: Trace("HttpsCmd: redirect\n"); break;
    case INTERNET_STATUS_COOKIE_SENT:
    case INTERNET_STATUS_COOKIE_RECEIVED: Trace("HttpsCmd: cookie\n"); break;
    case INTERNET_STATUS_PRIVACY_IMPACTED: Trace("HttpsCmd: privacy impacted\n"); break;
    case INTERNET_STATUS_STATE_CHANGE: Trace("HttpsCmd: state change\n"); break;
    default: Trace("HttpsCmd: status %lu (%lu bytes)\n", status, length); break;
    }
}
