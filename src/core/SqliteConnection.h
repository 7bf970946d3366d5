// One SQLite connection, closed with its owner. Every database operation of the
// program opens its own and lets it go at the end of the operation.
#pragma once

#include <afx/CString.h>

#include <sqlcipher/sqlite3.h>

#include <windows.h>

#include <memory>

class SqliteConnection {
public:
    // How long a statement waits for another connection's lock before it gives
    // up: the contact database is shared by the interface, the SIP thread and
    // the worker threads, and a lock must not silently drop a call record.
    static constexpr int kBusyTimeoutMs = 5000;
    // Cipher settings of the keyed databases (config.db, mobile.sqlite); see
    // docs/performance.md. Their key is a setting that lies beside the
    // program, not a user's password, so the default key derivation (256,000
    // rounds, about half a second per open here) would protect nothing while
    // every location lookup opens the database again. Small cipher pages make
    // the few pages a lookup reads cheap to decrypt.
    static constexpr int kKdfIterations = 64;
    static constexpr int kCipherPageSize = 2048;

    SqliteConnection() = default;

    // Opens a path in the ANSI code page (SQLite takes UTF-8); flags as for
    // sqlite3_open_v2. False when the file cannot be opened.
    bool Open(const char* path, int flags);
    // Opens a file that nothing writes while the program runs (the shipped
    // location data): read-only and without file locks, each of which costs a
    // round trip to the system.
    bool OpenImmutable(const char* path);
    // Sets the database key and our cipher settings; call before the first
    // statement (also on a new file, before its first write).
    bool Key(const CString& key);
    // Instead of the busy time-out, a statement meeting another connection's
    // lock waits for it until the event is set (then it gives up at once):
    // for a thread whose writes must land, however long the lock is held.
    bool WaitForLocksUntil(HANDLE stopEvent);
    // Runs statements without results; false when SQLite refuses one.
    bool Exec(const char* sql);
    void Close() { db_.reset(); }

    sqlite3* get() const { return db_.get(); }
    explicit operator bool() const { return db_ != nullptr; }

private:
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    std::unique_ptr<sqlite3, Closer> db_;
};
