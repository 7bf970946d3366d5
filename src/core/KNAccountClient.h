// The account web service's transport: an HTTPS POST of a JSON body to
// "https://<host>:<port><path>" with the fixed header list, the reply read into
// the caller's own buffer. Any thread; each request has its own handle, header
// list and reply, so requests on several threads never share one.
#pragma once

#include <afx/CString.h>

#include <windows.h>

#include <cstddef>
#include <string>

struct ServiceSettings;

// How a transfer ended: libcurl's result and the HTTP status (0 when no
// status line arrived).
struct AccountRequestOutcome {
    int curlCode = -1;
    long httpStatus = 0;

    // The whole reply arrived with a 2xx status.
    bool Succeeded() const { return curlCode == 0 && httpStatus >= 200 && httpStatus < 300; }
};

class KNAccountClient {
public:
    static constexpr char kVersionText[] = "3.2.0";
    static constexpr char kMarketId[] = "301";

    // Host, port, CA file, application key and time-outs from the service
    // settings; the device texts stay empty until SetDeviceTexts.
    KNAccountClient();
    explicit KNAccountClient(const ServiceSettings& settings);

    // The texts of the "deviceid:"/"mac:" and "osversion:" headers
    // (GetMacAddressText, GetOsVersionText), made once by the main window.
    void SetDeviceTexts(const CString& macAddress, const CString& osVersion);
    void SetTimeouts(int connectMs, int requestMs);
    // A CA file that must have signed the server's certificate; empty: the
    // system's trusted authorities.
    void SetCaFile(const CString& caFile) { caFile_ = caFile; }
    void SetEndpoint(const CString& host, int port) {
        host_ = host;
        port_ = port;
    }
    void SetAppKey(const CString& appKey) { appKey_ = appKey; }

    // "https://%s:%d%s" of the host, the port and a path that starts with "/".
    CString FormatUrl(const char* path) const;

    // Sends the body and leaves the reply's bytes in *reply, which it empties
    // first. A transfer that failed, timed out or was cut leaves it empty.
    // With an abort event, a transfer stops soon after the event is set.
    AccountRequestOutcome PostRequest(const char* url, const char* body, std::string* reply,
                                      HANDLE abortEvent = nullptr) const;

    // libcurl's process-wide set-up, once, before the first transfer;
    // PostRequest makes sure of it too.
    static void GlobalInit();

private:
    CString host_;
    int port_ = 8080;
    CString caFile_;
    CString appKey_;
    CString macAddress_;
    CString osVersion_;
    int connectTimeoutMs_ = 10000;
    int requestTimeoutMs_ = 30000;
};

// No reply of the service comes near this; a server that sends more (or never
// stops) would otherwise fill the memory.
constexpr size_t kMaxAccountReplyBytes = 4u * 1024 * 1024;

// The transfer's write callback: appends size * count bytes to the reply (a
// std::string); with no reply it keeps nothing and still takes them all. A
// reply that would pass kMaxAccountReplyBytes, or that the memory cannot
// hold, takes nothing: the transfer stops and the reply reads as none.
size_t AppendResponse(const char* data, size_t size, size_t count, void* reply);

// GBK text as UTF-8, for the names in request bodies; each call its own text.
std::string AnsiToUtf8Static(const CString& text);
