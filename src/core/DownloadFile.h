// One address fetched into one file over HTTP or HTTPS.
#pragma once

#include <afx/CString.h>

#include <windows.h>

#include <atomic>

// What bounds one download besides the site's own pace.
struct DownloadLimits {
    // Each network step (connecting, sending, waiting for the next bytes).
    DWORD stepTimeoutMs = 30000;
    // The whole download, from the call on; 0: no bound beyond the steps'.
    // A site that sends a byte now and then never trips a step's time-out.
    DWORD totalMs = 0;
    // The most bytes the reply may have; 0: no bound. Without one a fast
    // site fills the disk within the time limit.
    unsigned long long maxBytes = 0;
    // Set by another thread to call the download off.
    const std::atomic<bool>* cancel = nullptr;
};

// What a download answers. Callers keep and compare these numbers, so they
// never change.
enum DownloadResult : int {
    kDownloadDone = 0,
    kDownloadNotHttp = -1,        // the address is no http or https address
    kDownloadNoConnection = -2,
    kDownloadNoRequest = -3,
    kDownloadNoReply = -4,        // or a status other than 200: a refused
                                  // certificate and a time-out among them
    kDownloadEmptyAddress = -5,
    kDownloadEmptyPath = -6,
    kDownloadNotWritten = -7,     // the file cannot be written
    kDownloadBrokenOff = -8,      // the reply broke off before its end
    kDownloadTooLong = -9,        // past the whole download's limit, or called off
    kDownloadTooLarge = -10,      // announced or sent more than its byte limit
};

// A short English text of an answer for diagnostics; "unknown answer" for a
// number that is none of them.
const char* DownloadResultText(int result);

// The file is written under a temporary name and put
// in place only when whole; nothing comes from the cache.
DownloadResult DownloadFile(const CString& url, const CString& filePath, const DownloadLimits& limits);
// Each network step gives up after `timeoutMs`.
DownloadResult DownloadFile(const CString& url, const CString& filePath, DWORD timeoutMs = 30000);
