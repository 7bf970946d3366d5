#include "core/SqliteConnection.h"

#include "base/TextConversion.h"

#include <mutex>
#include <string>

namespace {

// Once per process, before SQLite's first use. Every operation opens its own
// connection for a statement or two, so what SQLite sets aside per connection
// for long-lived ones (the lookaside buffers, a first block of page cache) is
// allocated and freed again each time; large blocks go to and from the system
// at a cost that was most of a lookup here.
void ConfigureSqliteOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0);
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        sqlite3_initialize();
        // SQLCipher writes its warnings to stderr once it has started; we have
        // no use for them (a wrong key simply reads as no data).
        sqlite3* db = nullptr;
        if (sqlite3_open(":memory:", &db) == SQLITE_OK && sqlite3_key(db, "-", 1) == SQLITE_OK) {
            sqlite3_exec(db, "PRAGMA cipher_log_level = NONE", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    });
}

// How often a write that waits for another connection's lock looks again.
constexpr DWORD kLockRetryMs = 20;

int WaitUntilStopped(void* stopEvent, int) {
    return ::WaitForSingleObject(static_cast<HANDLE>(stopEvent), kLockRetryMs) == WAIT_TIMEOUT ? 1 : 0;
}

}  // namespace

bool SqliteConnection::Open(const char* path, int flags) {
    ConfigureSqliteOnce();
    db_.reset();
    if (!path || !*path) return false;
    // SQLite wants UTF-8: a GBK path with Chinese folder names would not open.
    const std::string utf8 = AnsiToUtf8(path);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(utf8.c_str(), &db, flags, nullptr);
    db_.reset(db);  // closed even when the open failed
    if (rc != SQLITE_OK) {
        db_.reset();
        return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return true;
}

bool SqliteConnection::OpenImmutable(const char* path) {
    ConfigureSqliteOnce();
    db_.reset();
    if (!path || !*path) return false;
    const std::string utf8 = AnsiToUtf8(path);
    // As a URI: "C:\a\b.db" -> "file:///C:/a/b.db?immutable=1", with the
    // characters that URIs reserve escaped.
    std::string uri;
    const bool drive = utf8.size() > 2 && utf8[1] == ':' &&
                       ((utf8[0] >= 'A' && utf8[0] <= 'Z') || (utf8[0] >= 'a' && utf8[0] <= 'z'));
    if (drive) {
        uri = "file:///";
    } else if (utf8[0] != '\\' && utf8[0] != '/') {
        uri = "file:";
    } else {
        return Open(path, SQLITE_OPEN_READONLY);  // a network path: plainly
    }
    for (char c : utf8) {
        if (c == '\\') {
            uri += '/';
        } else if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            sqlite3_snprintf(sizeof escaped, escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    db_.reset(db);
    if (rc != SQLITE_OK) {
        db_.reset();
        return false;
    }
    return true;
}

bool SqliteConnection::Key(const CString& key) {
    if (!db_) return false;
    if (sqlite3_key(db_.get(), key.GetString(), key.GetLength()) != SQLITE_OK) return false;
    char pragmas[96];
    sqlite3_snprintf(sizeof pragmas, pragmas, "PRAGMA kdf_iter = %d; PRAGMA cipher_page_size = %d",
                     kKdfIterations, kCipherPageSize);
    return Exec(pragmas);
}

bool SqliteConnection::WaitForLocksUntil(HANDLE stopEvent) {
    if (!db_ || stopEvent == nullptr) return false;
    return sqlite3_busy_handler(db_.get(), &WaitUntilStopped, stopEvent) == SQLITE_OK;
}

bool SqliteConnection::Exec(const char* sql) {
    return db_ && sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}
