// libcurl brings Winsock 2, which must come before windows.h.
#include <winsock2.h>

#include "core/KNAccountClient.h"

#include "core/ServiceSettings.h"
#include "base/TextConversion.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <new>
#include <mutex>

namespace {

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct SlistCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using HeaderList = std::unique_ptr<curl_slist, SlistCleanup>;

// Asks libcurl to stop once the abort event is set.
int AbortWhenSignalled(void* abortEvent, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return WaitForSingleObject(static_cast<HANDLE>(abortEvent), 0) == WAIT_OBJECT_0 ? 1 : 0;
}

size_t WriteReply(char* data, size_t size, size_t count, void* reply) {
    return AppendResponse(data, size, count, reply);
}

bool Append(HeaderList& list, const CString& line) {
    curl_slist* grown = curl_slist_append(list.get(), line);
    if (grown == nullptr) return false;
    list.release();
    list.reset(grown);
    return true;
}

}  // namespace

constexpr char KNAccountClient::kVersionText[];
constexpr char KNAccountClient::kMarketId[];

KNAccountClient::KNAccountClient() : KNAccountClient(ServiceSettings::Get()) {}

KNAccountClient::KNAccountClient(const ServiceSettings& settings)
    : host_(settings.accountHost),
      port_(settings.accountPort),
      caFile_(settings.AccountCaFilePath()),
      appKey_(settings.appKey),
      connectTimeoutMs_(settings.accountConnectTimeoutMs),
      requestTimeoutMs_(settings.accountRequestTimeoutMs) {}

void KNAccountClient::SetDeviceTexts(const CString& macAddress, const CString& osVersion) {
    macAddress_ = macAddress;
    osVersion_ = osVersion;
}

void KNAccountClient::SetTimeouts(int connectMs, int requestMs) {
    connectTimeoutMs_ = connectMs;
    requestTimeoutMs_ = requestMs;
}

CString KNAccountClient::FormatUrl(const char* path) const {
    CString url;
    url.Format("https://%s:%d%s", host_.GetString(), port_, path);
    return url;
}

void KNAccountClient::GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

AccountRequestOutcome KNAccountClient::PostRequest(const char* url, const char* body,
                                                   std::string* reply,
                                                   HANDLE abortEvent) const {
    AccountRequestOutcome outcome;
    if (reply != nullptr) reply->clear();
    GlobalInit();

    EasyHandle easy(curl_easy_init());
    if (!easy) return outcome;

    // The eleven lines in the service's order, no blank after the colon.
    // "token;" is how libcurl sends an empty header: it drops "token:".
    CString lines[11];
    lines[0] = "appkey:" + appKey_;
    lines[1] = "devicetype:Windows";
    lines[2].Format("deviceid:%s", macAddress_.GetString());
    lines[3] = "devicename:PC";
    lines[4].Format("mac:%s", macAddress_.GetString());
    lines[5].Format("marketid:%s", kMarketId);
    lines[6].Format("osversion:%s", osVersion_.GetString());
    lines[7].Format("appversion:%s", kVersionText);
    lines[8] = "protocol:1";
    lines[9] = "token;";
    lines[10] = "language:CN";
    HeaderList headers;
    for (const CString& line : lines) {
        if (!Append(headers, line)) return outcome;
    }

    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_URL, url);
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile_.IsEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile_.GetString());
    // A certificate whose authority publishes no revocation list (our own
    // test authority) is still checked against it, but not refused for that.
    curl_easy_setopt(h, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    // Without posted fields libcurl would read the body from standard input.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body != nullptr ? body : "");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteReply);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, static_cast<void*>(reply));
    // A reply that announces more than any real one is refused before its body.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAccountReplyBytes));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs_));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(requestTimeoutMs_));
    // Worker threads must not be interrupted by signals of a time-out.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    if (abortEvent != nullptr) {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &AbortWhenSignalled);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, static_cast<void*>(abortEvent));
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }

    outcome.curlCode = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &outcome.httpStatus);
    // Half a reply reads like a whole one that says something else.
    if (outcome.curlCode != CURLE_OK && reply != nullptr) reply->clear();
    return outcome;
}

size_t AppendResponse(const char* data, size_t size, size_t count, void* reply) {
    const size_t bytes = size * count;
    if (reply == nullptr || bytes == 0) return bytes;
    auto* text = static_cast<std::string*>(reply);
    if (bytes > kMaxAccountReplyBytes - std::min(text->size(), kMaxAccountReplyBytes)) return 0;
    // An exception must not pass through libcurl's frames.
    try {
        text->append(data, bytes);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return bytes;
}

std::string AnsiToUtf8Static(const CString& text) { return AnsiToUtf8(text); }
