#include <winsock2.h>  // before the Windows headers the framework brings
#include <mstcpip.h>
#include <ws2tcpip.h>

#include "core/KNConfClient.h"

#include "core/ConfCipher.h"
#include "core/ServiceSettings.h"

#include <afx/AfxDefs.h>
#include <afx/CUiQueue.h>
#include <afx/HandleOwners.h>
#include <afx/SocketOwners.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

std::mutex g_confLock;
int32_t g_confNumber = 1000;
char g_confHostNumber[32] = {};

int32_t ConfNumber() {
    std::lock_guard<std::mutex> hold(g_confLock);
    return g_confNumber;
}

CString ConfHostNumber() {
    std::lock_guard<std::mutex> hold(g_confLock);
    return CString(g_confHostNumber);
}

namespace {

enum MessageType : uint32_t {
    CONF_START = 1,
    CONF_START_RESP = 2,
    CONF_DEL_MEM = 3,
    CONF_DEL_MEM_RESP = 4,
    CONF_ADD_MEM = 5,
    CONF_ADD_MEM_RESP = 6,
    CONF_STOP = 7,
    CONF_STOP_RESP = 8,
    CONF_MEM_STATUS = 9,
};

constexpr uint32_t kProtocolWord = 101;
constexpr int kHeaderSize = 12;
constexpr int kFieldSize = 50;
constexpr int kTailAt = 4 + kFieldSize + kFieldSize;
// Requests were built in a 1,024-byte buffer; the service still expects no more.
constexpr int kMaxTail = 907;
constexpr int kMaxOwnNumber = 31;
constexpr uint32_t kReceiveBuffer = 16384;
constexpr size_t kMaxStatusNumber = 31;
constexpr size_t kMaxStatusCode = 31;
constexpr int kStatusSeconds = 5;

struct StartRefusal {
    uint32_t result;
    const char* text;
};
const StartRefusal kStartRefusals[] = {
    {10, "群呼成员的数量超过限制"}, {100, "您没有权限进行此操作"}, {200, "群组不存在"},
    {201, "不能重复发起群呼"},      {202, "成员已经被删除"},      {301, "线路繁忙，请稍候再试"},
    {400, "发起群呼失败"},
};
const char kConnectionLost[] = "群呼连接已断开";

void PutBig(unsigned char* at, uint32_t value) {
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

uint32_t GetBig(const unsigned char* at) {
    return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) |
           (static_cast<uint32_t>(at[2]) << 8) | at[3];
}

// Header and plain body of a request; the tail goes without a closing zero.
std::vector<unsigned char> BuildRequest(uint32_t type, int32_t confNumber, const char* own, const char* tail) {
    const size_t n = tail != nullptr ? std::strlen(tail) : 0;
    std::vector<unsigned char> message(kHeaderSize + kTailAt + n, 0);
    unsigned char* head = message.data();
    PutBig(head, type);
    PutBig(head + 4, kProtocolWord);
    PutBig(head + 8, static_cast<uint32_t>(kTailAt + n));
    unsigned char* body = head + kHeaderSize;
    PutBig(body, static_cast<uint32_t>(confNumber));
    std::strncpy(reinterpret_cast<char*>(body + 4), own, kFieldSize - 1);
    const CString password = ServiceSettings::Get().servicePassword;
    std::strncpy(reinterpret_cast<char*>(body + 4 + kFieldSize), password, kFieldSize - 1);
    if (n > 0) std::memcpy(body + kTailAt, tail, n);
    return message;
}

// The start list: "a," for one number, else the numbers joined by ",".
CString JoinNumbers(const std::vector<CString>& numbers) {
    CString tail = numbers.front() + ",";
    for (size_t i = 1; i < numbers.size(); ++i) {
        tail += numbers[i];
        if (i + 1 < numbers.size()) tail += ",";
    }
    return tail;
}

// Reads exactly `length` bytes from the socket, which signals `readable`;
// false when the connection ends or `stop` is set.
bool RecvExact(SOCKET s, WSAEVENT readable, HANDLE stop, unsigned char* into, uint32_t length) {
    uint32_t got = 0;
    while (got < length) {
        const int n = ::recv(s, reinterpret_cast<char*>(into + got), static_cast<int>(length - got), 0);
        if (n > 0) {
            got += static_cast<uint32_t>(n);
            continue;
        }
        if (n == 0 || ::WSAGetLastError() != WSAEWOULDBLOCK) return false;
        // A blocked recv is not reliably woken by another thread closing the
        // socket, so the thread waits on its stop event as well.
        const WSAEVENT events[2] = {stop, readable};
        if (::WSAWaitForMultipleEvents(2, events, FALSE, WSA_INFINITE, FALSE) != WSA_WAIT_EVENT_0 + 1) return false;
        WSANETWORKEVENTS happened;
        ::WSAEnumNetworkEvents(s, readable, &happened);  // resets the event
    }
    return true;
}

// Waits until the socket takes more data; false when it does not in time.
bool WaitWritable(SOCKET s, int timeoutMs) {
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(s, &writable);
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    return ::select(0, nullptr, &writable, nullptr, &limit) > 0;
}

bool SystemLookup(const CString& host, uint32_t* ipv4) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) return false;
    *ipv4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return true;
}

// A lookup cannot be stopped once begun, and may take as long as the
// resolver likes: it runs on a thread of the lookups, and an abort meanwhile
// leaves it there with nobody waiting for its answer.
bool ResolveServer(const ServiceSettings& settings, sockaddr_in* addr, HANDLE abortEvent,
                   KNConfClient::Lookups& lookups) {
    std::memset(addr, 0, sizeof *addr);
    addr->sin_family = AF_INET;
    addr->sin_port = htons(static_cast<u_short>(settings.conferencePort));
    if (::inet_pton(AF_INET, settings.conferenceHost, &addr->sin_addr) == 1) return true;
    if (settings.conferenceHost.IsEmpty()) return false;
    struct Lookup {
        afx::KernelHandle done{::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
        bool found = false;
        uint32_t ipv4 = 0;
    };
    auto lookup = std::make_shared<Lookup>();
    if (!lookup->done) return false;
    auto resolve = settings.conferenceHostLookup ? settings.conferenceHostLookup : SystemLookup;
    const CString host = settings.conferenceHost;
    const bool started = lookups.Start([lookup, resolve, host](ThreadStopper&) {
        // Its own hold on the sockets: the connect may be long gone.
        WSADATA data;
        const bool sockets = ::WSAStartup(MAKEWORD(2, 0), &data) == 0;
        lookup->found = sockets && resolve(host, &lookup->ipv4);
        if (sockets) ::WSACleanup();
        ::SetEvent(lookup->done.get());
    });
    if (!started) return false;
    const HANDLE waits[] = {lookup->done.get(), abortEvent};
    const DWORD woke = ::WaitForMultipleObjects(abortEvent != nullptr ? 2 : 1, waits, FALSE, INFINITE);
    if (woke != WAIT_OBJECT_0 || !lookup->found) return false;
    addr->sin_addr.s_addr = lookup->ipv4;
    return true;
}

// Connects within the time-out; a set abort event ends the wait at once. The
// wait looks at the event between short selects, so an abort is prompt.
bool ConnectWithin(SOCKET s, const sockaddr_in& addr, int timeoutMs, HANDLE abortEvent) {
    u_long nonBlocking = 1;
    if (::ioctlsocket(s, FIONBIO, &nonBlocking) != 0) return false;
    bool connected = ::connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    if (!connected && ::WSAGetLastError() == WSAEWOULDBLOCK) {
        constexpr int kSliceMs = 50;
        const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
        for (;;) {
            if (abortEvent != nullptr && ::WaitForSingleObject(abortEvent, 0) == WAIT_OBJECT_0) break;
            const ULONGLONG now = ::GetTickCount64();
            if (now >= deadline) break;
            const int sliceMs = static_cast<int>(std::min<ULONGLONG>(kSliceMs, deadline - now));
            fd_set writable;
            fd_set failed;
            FD_ZERO(&writable);
            FD_ZERO(&failed);
            FD_SET(s, &writable);
            FD_SET(s, &failed);
            timeval limit{0, sliceMs * 1000};
            const int ready = ::select(0, nullptr, &writable, &failed, &limit);
            if (ready < 0) break;
            if (ready == 0) continue;
            if (FD_ISSET(s, &writable)) {
                int error = 0;
                int size = sizeof error;
                connected = ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0 &&
                            error == 0;
            }
            break;
        }
    }
    u_long blocking = 0;
    return ::ioctlsocket(s, FIONBIO, &blocking) == 0 && connected;
}

}  // namespace

// One connection and its receive thread. The thread reads only through this
// object, which the client keeps until the thread has been joined.
struct KNConfClient::Connection {
    afx::SocketHandle sock;
    afx::NetworkEvent readable;
    afx::KernelHandle stop{::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    // The window as it was when the client took the connection over; the
    // client ends its round when it lets the connection go.
    ReceiverLink<IKNConferenceWindow>::Handle window;
    bool connected = false;
    std::atomic<bool> lost{false};          // the thread saw it end, or refused a frame
    std::atomic<bool> closing{false};       // the client closes it: nothing to report
    std::atomic<bool> inConference{false};  // a start went out, no end has come
    std::atomic<bool> numberGiven{false};   // the service named the conference since the start
    std::mutex sendLock;
    OwnedThread reader;

    ~Connection() {
        // Before the reader and the rest go, as the members were always let go.
        sock.reset();
        readable.reset();
    }
};

KNConfClient::KNConfClient(IKNConferenceWindow* window) {
    SetWindow(window);
    ConfCipherInit();
    WSADATA data;
    socketsStarted_ = ::WSAStartup(MAKEWORD(2, 0), &data) == 0;
}

KNConfClient::~KNConfClient() {
    SetWindow(nullptr);
    CloseConnection();
    if (socketsStarted_) ::WSACleanup();
}

void KNConfClient::SetWindow(IKNConferenceWindow* window) {
    // What was posted for the window before reaches it no more.
    link_.EndRound();
    link_ = window != nullptr ? window->ConferenceLink().GetHandle() : ReceiverLink<IKNConferenceWindow>::Handle();
}

void KNConfClient::CloseConnection() {
    // Whatever the old connection still has queued for the window is dropped.
    link_.EndRound();
    if (!conn_) return;
    conn_->closing = true;
    // The socket is closed only after the receive thread is done with it.
    if (conn_->stop) ::SetEvent(conn_->stop.get());
    conn_->reader.Stop();
    if (conn_->inConference) {
        // The service ends a conference whose connection closes.
        std::lock_guard<std::mutex> hold(g_confLock);
        g_confNumber = 0;
        std::memset(g_confHostNumber, 0, sizeof g_confHostNumber);
    }
    conn_.reset();
}

void KNConfClient::CloseThreadHandle() { CloseConnection(); }

const char* KNConfClient::ConnectResultText(int result) {
    switch (result) {
    case kConnected: return "connected";
    case kNoSocket: return "no socket";
    case kKeepAliveRefused: return "keep-alive refused";
    case kNoConnection: return "no connection";
    default: return "unknown answer";
    }
}

const char* KNConfClient::RequestResultText(int result) {
    switch (result) {
    case kSent: return "sent";
    case kNotSent: return "not sent";
    case kNoConference: return "no conference runs";
    default: return "unknown answer";
    }
}

KNConfClient::ConnectResult KNConfClient::Connect() {
    CloseConnection();
    if (!socketsStarted_) return kNoSocket;
    int error = kConnected;
    Opened conn = Open(nullptr, &error, lookups_);
    return conn ? Adopt(std::move(conn)) : static_cast<ConnectResult>(error);
}

KNConfClient::Opened KNConfClient::Open(void* abortEvent, int* error, Lookups& lookups) {
    int ignored = 0;
    int& result = error != nullptr ? *error : ignored;
    // Its own hold on the sockets: the client may go while this waits.
    struct Sockets {
        bool started;
        Sockets() {
            WSADATA data;
            started = ::WSAStartup(MAKEWORD(2, 0), &data) == 0;
        }
        ~Sockets() {
            if (started) ::WSACleanup();
        }
    } sockets;
    result = kNoSocket;
    if (!sockets.started) return nullptr;
    auto conn = std::make_shared<Connection>();
    conn->sock.reset(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!conn->sock) return nullptr;
    const SOCKET s = conn->sock.get();
    BOOL on = TRUE;
    if (::setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on) == 0) {
        tcp_keepalive values{1, 3000, 5000};
        DWORD returned = 0;
        if (::WSAIoctl(s, SIO_KEEPALIVE_VALS, &values, sizeof values, nullptr, 0, &returned, nullptr, nullptr) != 0) {
            result = kKeepAliveRefused;
            return nullptr;
        }
    }
    // Requests are small and a user waits for each.
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    const ServiceSettings& settings = ServiceSettings::Get();
    sockaddr_in addr;
    result = kNoConnection;
    if (!ResolveServer(settings, &addr, abortEvent, lookups)) return nullptr;
    if (!ConnectWithin(s, addr, settings.conferenceConnectTimeoutMs, abortEvent)) return nullptr;
    conn->connected = true;
    result = kConnected;
    return conn;
}

KNConfClient::ConnectResult KNConfClient::Adopt(Opened conn) {
    CloseConnection();
    if (!conn || !conn->connected) return kNoConnection;
    conn->window = link_;
    conn_ = std::move(conn);
    return kConnected;
}

bool KNConfClient::IsConnected() const { return LiveConnection() != nullptr; }

KNConfClient::Connection* KNConfClient::LiveConnection() const {
    return conn_ && conn_->connected && !conn_->lost ? conn_.get() : nullptr;
}

KNConfClient::RequestResult KNConfClient::Start(const std::vector<CString>& numbers) {
    if (numbers.empty()) return kNotSent;
    const CString& own = numbers.front();
    if (own.IsEmpty() || own.GetLength() > kMaxOwnNumber) return kNotSent;
    for (const CString& number : numbers) {
        if (!IsMemberNumber(number)) return kNotSent;
    }
    const CString tail = JoinNumbers(numbers);
    if (tail.GetLength() > kMaxTail) return kNotSent;
    Connection* conn = LiveConnection();
    if (conn == nullptr) return kNotSent;
    if (!conn->reader.Started()) {
        // From here on the socket does not block: sends wait for room themselves.
        if (!conn->readable) conn->readable.reset(::WSACreateEvent());
        if (!conn->readable || !conn->stop ||
            ::WSAEventSelect(conn->sock.get(), conn->readable.get(), FD_READ | FD_CLOSE) != 0) {
            return kNotSent;
        }
        if (!conn->reader.Start([this, conn](ThreadStopper&) { RecvThread(conn); })) return kNotSent;
    }
    {
        std::lock_guard<std::mutex> hold(g_confLock);
        std::memset(g_confHostNumber, 0, sizeof g_confHostNumber);
        std::memcpy(g_confHostNumber, own.GetString(), own.GetLength());
    }
    // Set before the send: the reply may be read before Send returns.
    conn->numberGiven = false;
    conn->inConference = true;
    if (Send(*conn, BuildRequest(CONF_START, 0, own, tail)) < 0) {
        conn->inConference = false;
        return kNotSent;
    }
    return kSent;
}

bool KNConfClient::IsMemberNumber(const CString& number) {
    if (number.IsEmpty()) return false;
    for (int i = 0; i < number.GetLength(); ++i) {
        if (number[i] < '0' || number[i] > '9') return false;
    }
    return true;
}

KNConfClient::RequestResult KNConfClient::AddMember(const char* number) {
    if (number == nullptr || !IsMemberNumber(number)) return kNotSent;
    return SendRequest(CONF_ADD_MEM, number);
}

KNConfClient::RequestResult KNConfClient::DelMember(const char* number) {
    if (number == nullptr || !IsMemberNumber(number)) return kNotSent;
    return SendRequest(CONF_DEL_MEM, number);
}

KNConfClient::RequestResult KNConfClient::Stop() {
    Connection* conn = LiveConnection();
    if (conn != nullptr && conn->inConference && !conn->numberGiven) {
        // The service has not named the conference it starts: a stop would
        // name another one. It ends a conference whose connection closes.
        CloseConnection();
        return kSent;
    }
    return SendRequest(CONF_STOP, nullptr);
}

KNConfClient::RequestResult KNConfClient::SendRequest(uint32_t type, const char* tail) {
    if (tail != nullptr && std::strlen(tail) > static_cast<size_t>(kMaxTail)) return kNotSent;
    Connection* conn = LiveConnection();
    if (conn == nullptr) return kNotSent;
    int32_t number;
    char host[sizeof g_confHostNumber];
    {
        std::lock_guard<std::mutex> hold(g_confLock);
        number = g_confNumber;
        std::memcpy(host, g_confHostNumber, sizeof host);
    }
    if (number <= 0) return kNoConference;
    host[sizeof host - 1] = '\0';
    return Send(*conn, BuildRequest(type, number, host, tail)) < 0 ? kNotSent : kSent;
}

int KNConfClient::Send(Connection& conn, const std::vector<unsigned char>& message) {
    std::lock_guard<std::mutex> hold(conn.sendLock);
    return SendPacket(conn.sock.get(), message.data(), static_cast<int>(message.size()));
}

int KNConfClient::SendPacket(uintptr_t socket, const unsigned char* message, int length) {
    if (message == nullptr || length < 1) return kNotSent;
    std::vector<unsigned char> copy(message, message + length);
    if (length > kHeaderSize) ConfCipher(copy.data() + kHeaderSize, length - kHeaderSize);
    const SOCKET s = static_cast<SOCKET>(socket);
    const int waitMs = ServiceSettings::Get().conferenceConnectTimeoutMs;
    int sent = 0;
    while (sent < length) {
        const int n = ::send(s, reinterpret_cast<const char*>(copy.data() + sent), length - sent, 0);
        if (n > 0) {
            sent += n;
        } else if (n == 0 || ::WSAGetLastError() != WSAEWOULDBLOCK || !WaitWritable(s, waitMs)) {
            return kNotSent;
        }
    }
    return sent;
}

void KNConfClient::RecvThread(Connection* conn) {
    std::vector<unsigned char> body(kReceiveBuffer);
    for (;;) {
        unsigned char head[kHeaderSize];
        if (!RecvExact(conn->sock.get(), conn->readable.get(), conn->stop.get(), head, kHeaderSize)) break;
        const uint32_t type = GetBig(head);
        const uint32_t length = GetBig(head + 8);
        if (length > kReceiveBuffer) {
            AfxTrace("conference: a body of %lu bytes is refused; the connection is closed\n",
                     static_cast<unsigned long>(length));
            break;
        }
        if (!RecvExact(conn->sock.get(), conn->readable.get(), conn->stop.get(), body.data(), length)) break;
        const uint32_t protocol = GetBig(head + 4);
        if (protocol != kProtocolWord) {
            AfxTrace("conference: a frame of protocol %lu is dropped\n", static_cast<unsigned long>(protocol));
            continue;
        }
        ConfCipher(body.data(), static_cast<int>(length));
        OnMessage(*conn, type, body.data(), length);
    }
    conn->lost = true;
    if (conn->closing) return;
    // The service sees the connection end; the handle waits for the client.
    ::shutdown(conn->sock.get(), SD_BOTH);
    if (!conn->inConference.exchange(false)) return;
    {
        std::lock_guard<std::mutex> hold(g_confLock);
        g_confNumber = 0;
        std::memset(g_confHostNumber, 0, sizeof g_confHostNumber);
    }
    PostToWindow(*conn, [](IKNConferenceWindow& w) { w.ShowStatus(kConnectionLost, kStatusSeconds); });
    PostToWindow(*conn, [](IKNConferenceWindow& w) { w.OnConferenceEnded(); });
}

void KNConfClient::OnMessage(Connection& conn, uint32_t type, const unsigned char* body, uint32_t length) {
    switch (type) {
    case CONF_START_RESP: {
        if (length < 8) return;
        const int32_t number = static_cast<int32_t>(GetBig(body));
        const uint32_t result = GetBig(body + 4);
        if (result == 0) {
            std::lock_guard<std::mutex> hold(g_confLock);
            g_confNumber = number;
            conn.numberGiven = true;
            conn.inConference = true;
            return;
        }
        for (const StartRefusal& refusal : kStartRefusals) {
            if (refusal.result != result) continue;
            {
                std::lock_guard<std::mutex> hold(g_confLock);
                g_confNumber = 0;
                std::memset(g_confHostNumber, 0, sizeof g_confHostNumber);
            }
            conn.inConference = false;
            const CString text(refusal.text);
            PostToWindow(conn, [text](IKNConferenceWindow& w) { w.ShowStatus(text, kStatusSeconds); });
            PostToWindow(conn, [](IKNConferenceWindow& w) { w.OnConferenceEnded(); });
            return;
        }
        return;
    }
    case CONF_STOP_RESP: {
        if (length < 8) return;
        const int32_t number = static_cast<int32_t>(GetBig(body));
        const uint32_t result = GetBig(body + 4);
        {
            std::lock_guard<std::mutex> hold(g_confLock);
            if (result != 0 || number != g_confNumber) return;
            g_confNumber = 0;
            std::memset(g_confHostNumber, 0, sizeof g_confHostNumber);
        }
        conn.inConference = false;
        PostToWindow(conn, [](IKNConferenceWindow& w) { w.OnConferenceEnded(); });
        return;
    }
    case CONF_MEM_STATUS: {
        if (length < 4) return;
        {
            std::lock_guard<std::mutex> hold(g_confLock);
            g_confNumber = static_cast<int32_t>(GetBig(body));
        }
        conn.numberGiven = true;
        OnMemberStatus(conn, reinterpret_cast<const char*>(body + 4), length - 4);
        return;
    }
    default:
        // Add and remove replies are not acted on; request types are not ours.
        return;
    }
}

void KNConfClient::OnMemberStatus(const Connection& conn, const char* text, size_t length) {
    // Ends at its zero, or at the body's end when it has none.
    const std::string status(text, ::strnlen(text, length));
    const size_t numberAt = status.find_first_not_of(':');
    if (numberAt == std::string::npos) return;
    const size_t colon = status.find(':', numberAt);
    if (colon == std::string::npos) return;
    const size_t codeAt = status.find_first_not_of(':', colon);
    if (codeAt == std::string::npos) return;
    const std::string number = status.substr(numberAt, colon - numberAt);
    if (number.size() > kMaxStatusNumber) return;
    std::string codeText = status.substr(codeAt, status.find(':', codeAt) - codeAt);
    if (codeText.size() > kMaxStatusCode) codeText.resize(kMaxStatusCode);
    // Text that is no number reads as 0, as atoi reads it; no overflow.
    const long code = std::strtol(codeText.c_str(), nullptr, 10);
    if (code < 0 || code > 16) {
        AfxTrace("Unkown call status code: %d\r\n", static_cast<int>(code));
        return;
    }
    const CString who(number.c_str());
    const int state = static_cast<int>(code);
    PostToWindow(conn, [who, state](IKNConferenceWindow& w) { w.SetMemberStatus(who, state); });
}

void KNConfClient::PostToWindow(const Connection& conn, std::function<void(IKNConferenceWindow&)> call) {
    const BOOL posted = conn.window.Post(call);
    if (!posted) AfxTrace("conference: no user-interface queue; a window call is dropped\n");
}
