// The conference client: one TCP connection to the conference service, the
// start, add, remove and stop requests of the conference window, and a
// receive thread per connection that reads the service's messages and hands
// results and member states to the window on the user-interface thread.
// Its operations are called from one thread, the user-interface thread; only
// Open, which waits on the network, runs on a worker.
#pragma once

#include "core/IKNConferenceWindow.h"
#include "base/OwnedThreads.h"

#include <afx/CString.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The conference this process is in. The user-interface thread and the
// receive thread both read and write them: every access holds g_confLock, so
// a request never pairs one conference's number with another's own number.
extern std::mutex g_confLock;
// 1000 when the program starts; set by a start reply and by every member
// state; 0 once a conference has ended. Above 0 lets add, remove and stop go out.
extern int32_t g_confNumber;
// The own number of the current conference (at most 31 characters), empty
// once it has ended.
extern char g_confHostNumber[32];

// Readers that take the lock.
int32_t ConfNumber();
CString ConfHostNumber();

class KNConfClient {
public:
    struct Connection;
    // A connection opened by Open and not yet the client's; dropping it
    // closes the socket.
    using Opened = std::shared_ptr<Connection>;

    // The window may be set later; calls meant for a missing window are dropped.
    explicit KNConfClient(IKNConferenceWindow* window = nullptr);
    // Closes the connection and waits for its receive thread; window calls
    // still queued for the user-interface thread are dropped when they run.
    ~KNConfClient();
    KNConfClient(const KNConfClient&) = delete;
    KNConfClient& operator=(const KNConfClient&) = delete;

    void SetWindow(IKNConferenceWindow* window);

    // What Connect, Open and Adopt answer. Callers keep and compare these
    // numbers, so they never change.
    enum ConnectResult : int {
        kConnected = 0,
        kNoSocket = -1,
        kKeepAliveRefused = -2,
        kNoConnection = -3,
    };
    // What Start, AddMember, DelMember and Stop answer; the same numbers.
    enum RequestResult : int {
        kSent = 0,
        kNotSent = -1,       // nothing, or not all of it, went out
        kNoConference = -2,  // none runs: nothing was sent
    };
    // Short English texts of the answers for diagnostics; "unknown answer"
    // for a number that is none of them.
    static const char* ConnectResultText(int result);
    static const char* RequestResultText(int result);

    // Closes the previous connection (and ends its thread), then connects to
    // the conference server of the service settings within their time-out.
    ConnectResult Connect();
    // The threads that look the conference host up by name: an abort leaves
    // a lookup there with nobody waiting for its answer.
    using Lookups = OwnedThreads;

    // Any thread: connects as Connect does, without touching a client, so
    // the wait can run on a worker; a set abort event (a HANDLE, or null)
    // ends it at once (kNoConnection), also while the host's name is looked
    // up on a thread of the lookups. Null on failure, with Connect's answer
    // in *error.
    static Opened Open(void* abortEvent, int* error, Lookups& lookups);
    // Closes the previous connection and takes an opened one over:
    // kConnected, or kNoConnection when there is none.
    ConnectResult Adopt(Opened conn);
    // Sends CONF_START with the numbers, the own number first, and starts the
    // receive thread of the connection when it has none. kSent when it went
    // out; kNotSent when nothing was (no connection, own number over 31
    // characters, list over 907 characters, a number not all digits, failed
    // send).
    RequestResult Start(const std::vector<CString>& numbers);
    // CONF_ADD_MEM / CONF_DEL_MEM for one number: kSent; kNotSent when
    // nothing or not all went out (no connection, a number not all digits,
    // failed send); kNoConference.
    RequestResult AddMember(const char* number);
    RequestResult DelMember(const char* number);
    // A number the service can ring: digits only. The service splits its
    // lists at commas, so anything else could ring numbers nobody chose.
    static bool IsMemberNumber(const CString& number);
    // CONF_STOP for the current conference: kSent; kNotSent with no
    // connection or a failed send; kNoConference (nothing sent).
    RequestResult Stop();
    // Ends the receive thread and closes the connection.
    void CloseThreadHandle();

    // Connected, and not known to be closed by the server.
    bool IsConnected() const;

    // Copies the message, crypts the copy's body (from byte 12) and sends all
    // of it: the bytes sent, or kNotSent (no message, length below 1, failed
    // send).
    static int SendPacket(uintptr_t socket, const unsigned char* message, int length);

private:
    void CloseConnection();
    Connection* LiveConnection() const;
    RequestResult SendRequest(uint32_t type, const char* tail);
    int Send(Connection& conn, const std::vector<unsigned char>& message);
    void RecvThread(Connection* conn);
    void OnMessage(Connection& conn, uint32_t type, const unsigned char* body, uint32_t length);
    void OnMemberStatus(const Connection& conn, const char* text, size_t length);
    // Runs the call on the user-interface thread, unless by then the window
    // is gone or another, or the connection let go.
    void PostToWindow(const Connection& conn, std::function<void(IKNConferenceWindow&)> call);

    // To the window; each connection let go ends a round.
    ReceiverLink<IKNConferenceWindow>::Handle link_;
    // Connect's own lookups, kept past an aborted connect.
    Lookups lookups_;
    std::shared_ptr<Connection> conn_;
    bool socketsStarted_ = false;
};
