/*
 * Reads the program's [service] settings from service.ini beside the executable and keeps one
 * process-wide copy. Get loads the file on first use under a mutex and returns a reference to the
 * current object. Set replaces that object and keeps the old one alive. Numeric keys fall back to
 * the struct's defaults when missing or out of range, while text keys become empty when missing.
 */
#include "core/ServiceSettings.h"

#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr char kSection[] = "service";

// A missing key reads as the "" default, so a text field never keeps its built-in value. A value
// longer than the 2047 characters the buffer holds is cut short.
CString ReadText(const char* path, const char* key) {
    std::vector<char> buf(2048);
    GetPrivateProfileStringA(kSection, key, "", buf.data(), static_cast<DWORD>(buf.size()),
                             path);
    CString value(buf.data());
    value.Trim();
    return value;
}

int ReadMilliseconds(const char* path, const char* key, int fallback) {
    const int ms = static_cast<int>(GetPrivateProfileIntA(kSection, key, fallback, path));
    // Zero or a negative value keeps the default, so "AccountConnectTimeoutMs=0" leaves the
    // built-in timeout.
    return ms > 0 ? ms : fallback;
}

int ReadPort(const char* path, const char* key, int fallback) {
    const int port =
        static_cast<int>(GetPrivateProfileIntA(kSection, key, fallback, path));
    // Zero, negatives and values of 65536 or more give the fallback, so "AccountPort=70000" keeps
    // the default port.
    return port > 0 && port < 65536 ? port : fallback;
}

int ReadPositive(const char* path, const char* key, int fallback) {
    const int value = static_cast<int>(GetPrivateProfileIntA(kSection, key, fallback, path));
    return value > 0 ? value : fallback;
}

std::mutex g_lock;
std::unique_ptr<ServiceSettings> g_current;

}  // namespace

CString GetExecutableDirectory() {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        // GetModuleFileNameA returns the buffer size when the path was cut short, so the buffer
        // doubles until the whole path fits.
        const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return CString();
        if (n < path.size()) break;
        path.resize(path.size() * 2);
    }
    CString full(path.data());
    // The trailing backslash is kept: "C:\App\app.exe" gives "C:\App\", to which callers append
    // file names directly. A path with no backslash gives "".
    return full.Left(full.ReverseFind('\\') + 1);
}

ServiceSettings ServiceSettings::Load(const char* path) {
    ServiceSettings s;
    s.sipServer = ReadText(path, "SipServer");
    s.accountHost = ReadText(path, "AccountHost");
    s.accountPort = ReadPort(path, "AccountPort", s.accountPort);
    s.accountCaFile = ReadText(path, "AccountCaFile");
    s.appKey = ReadText(path, "AppKey");
    s.accountConnectTimeoutMs =
        ReadMilliseconds(path, "AccountConnectTimeoutMs", s.accountConnectTimeoutMs);
    s.accountRequestTimeoutMs =
        ReadMilliseconds(path, "AccountRequestTimeoutMs", s.accountRequestTimeoutMs);
    s.conferenceHost = ReadText(path, "ConferenceHost");
    s.conferencePort = ReadPort(path, "ConferencePort", s.conferencePort);
    s.conferenceKey = ReadText(path, "ConferenceKey");
    s.conferenceConnectTimeoutMs =
        ReadPositive(path, "ConferenceConnectTimeoutMs", s.conferenceConnectTimeoutMs);
    s.servicePassword = ReadText(path, "ServicePassword");
    s.databaseKey = ReadText(path, "DatabaseKey");
    s.webBase = ReadText(path, "WebBase");
    s.shopPage = ReadText(path, "ShopPage");
    s.termsHost = ReadText(path, "TermsHost");
    s.aboutLine2 = ReadText(path, "AboutLine2");
    s.weChatAccount = ReadText(path, "WeChatAccount");
    s.siteAddress = ReadText(path, "SiteAddress");
    s.forumAddress = ReadText(path, "ForumAddress");
    s.sinaWeiboAddress = ReadText(path, "SinaWeiboAddress");
    s.tencentWeiboAddress = ReadText(path, "TencentWeiboAddress");
    return s;
}

const ServiceSettings& ServiceSettings::Get() {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_current) {
        g_current = std::make_unique<ServiceSettings>(
            Load(GetExecutableDirectory() + "service.ini"));
    }
    return *g_current;
}

void ServiceSettings::Set(const ServiceSettings& settings) {
    std::lock_guard<std::mutex> hold(g_lock);
    // The old object stays valid for callers that still hold it.
    static std::vector<std::unique_ptr<ServiceSettings>> retired;
    // Retired objects are never freed, so a reference taken from Get stays readable for the rest
    // of the run. It keeps showing the values it had when it was taken.
    if (g_current) retired.push_back(std::move(g_current));
    g_current = std::make_unique<ServiceSettings>(settings);
}

CString ServiceSettings::AccountCaFilePath() const {
    if (accountCaFile.IsEmpty()) return CString();
    // An absolute path or a drive path is taken as it stands.
    if (accountCaFile[0] == '\\' || accountCaFile[0] == '/' ||
        (accountCaFile.GetLength() > 1 && accountCaFile[1] == ':')) {
        return accountCaFile;
    }
    // A relative name is joined to the executable's directory: "certs\ca.pem" becomes
    // "C:\App\certs\ca.pem".
    return GetExecutableDirectory() + accountCaFile;
}
