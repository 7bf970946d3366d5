/*
 * Finds where a phone number is registered, using an SQLite number database protected by a key.
 * The key comes from the settings or from the constructor. Each public lookup opens, keys and
 * closes its own connection and hands it to a static On function. LookupOn tries the mobile prefix
 * tables first, then the area table, and converts the UTF-8 result to the ANSI code page.
 * FillContactLocations first makes sure the file is keyed, rewriting a plain file in place, and
 * then runs LookupOn for every contact over one connection.
 */
#include "core/NumberLocation.h"

#include "core/ServiceSettings.h"
#include "core/SqliteConnection.h"
#include "core/SqliteStatement.h"
#include "base/TextConversion.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Table names cannot be bound: only plain identifiers reach the SQL text.
bool IsPlainName(const CString& name) {
    if (name.IsEmpty()) return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_')) {
            return false;
        }
    }
    return true;
}

// Empty text does not count as all digits.
bool AllDigits(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return !text.IsEmpty();
}

// With a wrong or missing key the schema cannot be read, so this succeeds only when the
// connection's key matches the file.
bool SchemaReadable(const SqliteConnection& db) {
    SqliteStatement stmt(db, "SELECT count(*) FROM sqlite_master");
    return stmt.ok() && stmt.StepRow();
}

}  // namespace

NumberLocation::NumberLocation() = default;

// A fixed key ignores the settings. The default constructor leaves fixedKey_ false, so Key() reads
// the settings' key at every open and follows any later ServiceSettings::Set.
NumberLocation::NumberLocation(CString key) : fixedKey_(true), key_(std::move(key)) {}

CString NumberLocation::Key() const {
    return fixedKey_ ? key_ : ServiceSettings::Get().databaseKey;
}

// The shipped file is only ever read: no write access and no file locks needed.
bool NumberLocation::OpenKeyed(SqliteConnection& db, const CString& path) const {
    return db.OpenImmutable(path) && db.Key(Key());
}

CString NumberLocation::LookupNumberLocation(const CString& path, const CString& number) const {
    if (path.IsEmpty() || number.IsEmpty()) return CString();
    // One connection serves every query of the lookup: each open costs a key
    // derivation and a reading of the schema.
    SqliteConnection db;
    if (!OpenKeyed(db, path)) return CString();
    return LookupOn(db, number);
}

CString NumberLocation::LookupOn(const SqliteConnection& db, const CString& number) {
    if (number.IsEmpty()) return CString();
    int areaId = -1;
    int shopId = -1;
    // Example: "13912345678" tries tb_mob139f with code "123", then tb_mob139 with "1234". A row
    // with AREAID 5 and SHOPID 2 then leads to the tb_area row whose ID is 5.
    const CString prefix = number.Left(3);
    // Prefix tables are named by three digits, nothing else.
    const bool digitPrefix = prefix.GetLength() == 3 && AllDigits(prefix);
    // Both ids must be at least 1, so a row with SHOPID 0 does not stop the second prefix query.
    auto found = [&] { return areaId >= 1 && shopId >= 1; };
    if (digitPrefix) {
        QueryMobilePrefixOn(db, "tb_mob" + prefix + "f", number.Mid(3, 3), &areaId, &shopId);
        if (!found()) {
            QueryMobilePrefixOn(db, "tb_mob" + prefix, number.Mid(3, 4), &areaId, &shopId);
        }
    }
    CString location;
    // A landline such as "01012345678" also passes the digit test. If tb_mob010f and tb_mob010 do
    // not exist, those statements fail to prepare and nothing is found. The area code is then
    // tried with two digits, "10", and then with three, "101".
    if (!found() && number[0] == '0') {
        location = QueryAreaNameOn(db, "tb_area", number.Mid(1, 2), true);
        if (location.IsEmpty()) location = QueryAreaNameOn(db, "tb_area", number.Mid(1, 3), true);
    } else {
        // Also with a prefix row that names no operator: its area still counts.
        location = QueryAreaNameOn(db, "tb_area", std::to_string(areaId).c_str(), false);
    }
    // The database holds UTF-8, and callers get text in the ANSI code page.
    const std::string ansi = Utf8ToAnsi(location);
    return CString(ansi.c_str());
}

void NumberLocation::QueryMobilePrefix(const CString& path, const CString& table,
                                       const CString& code, const CString& number, int* areaId,
                                       int* shopId) const {
    if (path.IsEmpty() || table.IsEmpty() || code.IsEmpty() || number.IsEmpty()) return;
    SqliteConnection db;
    if (!OpenKeyed(db, path)) return;
    QueryMobilePrefixOn(db, table, code, areaId, shopId);
}

void NumberLocation::QueryMobilePrefixOn(const SqliteConnection& db, const CString& table,
                                         const CString& code, int* areaId, int* shopId) {
    // The table name is checked because it is pasted into the SQL text; the code is bound as a
    // parameter.
    if (code.IsEmpty() || !IsPlainName(table) || !areaId || !shopId) return;
    const CString sql = "select AREAID, SHOPID from " + table + " where CODE = ?1 limit 1";
    SqliteStatement stmt(db, sql);
    if (!stmt.ok()) return;  // no such table
    stmt.BindUtf8(1, code.str());  // digits, as they are
    // The outputs are written only when a two-column row comes back. The caller's -1 therefore
    // stays when nothing matches, and a later query overwrites an earlier result only when it
    // finds a row.
    while (stmt.StepRow()) {
        if (stmt.ColumnCount() != 2) continue;
        *areaId = stmt.ColumnInt(0);
        *shopId = stmt.ColumnInt(1);
    }
}

CString NumberLocation::QueryAreaName(const CString& path, const CString& table,
                                      const CString& key, bool byCode) const {
    if (path.IsEmpty() || table.IsEmpty() || key.IsEmpty()) return CString();
    SqliteConnection db;
    if (!OpenKeyed(db, path)) return CString();
    return QueryAreaNameOn(db, table, key, byCode);
}

CString NumberLocation::QueryAreaNameOn(const SqliteConnection& db, const CString& table,
                                        const CString& key, bool byCode) {
    if (key.IsEmpty() || !IsPlainName(table)) return CString();
    // Equality, not LIKE: a "%" or "_" in a number must not match other codes.
    const CString sql = "select PROVINCE, CITY from " + table +
                        (byCode ? " where CODE = ?1 " : " where ID = ?1 ");
    SqliteStatement stmt(db, sql);
    if (!stmt.ok()) return CString();
    // An ID lookup converts the key with atoi, so "5" binds 5 and a non-number binds 0.
    if (byCode) stmt.BindText(1, key);
    else stmt.BindInt(1, std::atoi(key));
    CString result;
    while (stmt.StepRow()) {
        if (stmt.ColumnCount() != 2) continue;
        // When province equals city, only one copy is kept: "X","X" gives "X", while "X","Y" gives
        // "XY".
        const std::string province = stmt.ColumnUtf8(0);
        const std::string city = stmt.ColumnUtf8(1);
        // The last row wins.
        result = CString(province == city ? province.c_str() : (province + city).c_str());
    }
    return result;
}

void NumberLocation::FillContactLocations(const CString& path,
                                          const std::vector<userPhone*>& contacts) const {
    // A plain file is rewritten keyed before any lookup. If that fails, or the file is missing, no
    // contact is changed.
    if (!EncryptDatabaseFile(path)) return;
    // One connection for the whole list: opening and keying costs about a
    // millisecond, as much as the lookup itself (see docs/performance.md).
    SqliteConnection db;
    if (contacts.empty() || !OpenKeyed(db, path)) return;
    for (userPhone* contact : contacts) {
        if (!contact) continue;
        const CString location = LookupOn(db, contact->phone);
        // A contact with no match keeps its old area.
        if (!location.IsEmpty()) contact->area = location;
    }
}

void NumberLocation::FillContactLocations(const CString& path, const ContactList& contacts) const {
    std::vector<userPhone*> plain;
    plain.reserve(contacts.size());
    // Only raw pointers are passed on; the list keeps its elements.
    for (const auto& c : contacts) plain.push_back(c.get());
    FillContactLocations(path, plain);
}

bool NumberLocation::EncryptDatabaseFile(const char* path) const {
    // A null path, an empty one, or one naming no existing file is refused.
    if (!path || !*path || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return false;
    const CString key = Key();
    {
        SqliteConnection keyed;
        // First try: open with the key. Success means the file is already keyed, and nothing is
        // written.
        if (keyed.Open(path, SQLITE_OPEN_READONLY) && keyed.Key(key) && SchemaReadable(keyed)) {
            return true;
        }
    }
    {
        SqliteConnection plain;
        // Second try: open without a key. A readable schema now means a plain database. Failing
        // both tries means another key protects the file, or it is not a database.
        if (!plain.Open(path, SQLITE_OPEN_READONLY) || !SchemaReadable(plain)) return false;
    }
    // A plain file cannot be keyed with an empty key, so it is left as it is.
    if (key.IsEmpty()) return false;
    // A plain file: write a keyed copy beside it and put it in its place. The
    // original stays untouched until the copy is complete.
    const CString copy = CString(path) + ".keyed";
    // A copy left behind by an earlier failed run is removed first.
    DeleteFileA(copy);
    bool done = false;
    {
        SqliteConnection target;
        if (target.Open(copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) && target.Key(key)) {
            bool attached = false;
            {
                // KEY '' attaches the plain file without a key. The statement lives in its own
                // scope, so it is finalized before the export and the detach run.
                SqliteStatement attach(target, "ATTACH DATABASE ?1 AS plain KEY ''");
                attach.BindText(1, path);
                attached = attach.Step() == SQLITE_DONE;
            }
            done = attached &&
                   target.Exec("SELECT sqlcipher_export('main', 'plain')") &&
                   target.Exec("DETACH DATABASE plain");
        }
    }
    // The move runs only after every connection here has gone out of scope. It puts the keyed copy
    // in place of the original.
    if (done) done = MoveFileExA(copy, path, MOVEFILE_REPLACE_EXISTING) != FALSE;
    if (!done) DeleteFileA(copy);
    return done;
}

bool EncryptDatabaseFile(const char* path) { return NumberLocation().EncryptDatabaseFile(path); }
