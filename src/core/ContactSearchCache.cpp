#include "core/ContactSearchCache.h"

#include "core/SqliteConnection.h"
#include "core/SqliteStatement.h"
#include "base/TextConversion.h"

#include <afx/HandleOwners.h>

#include <windows.h>

#include <cstdio>

namespace {

// The contact columns, then what the searches ask of each row, computed by
// SQLite itself so that "type = 1" and NULL mean what they mean in the queries.
const char kReadRows[] =
    "SELECT *, [type] = 1, [phone] IS NOT NULL, [name] IS NOT NULL, [namepy] IS NOT NULL "
    "FROM [tb_Contact] ORDER BY namepy";
constexpr int kContactColumns = ContactDatabase::kContactColumns;
constexpr int kReadColumns = kContactColumns + 4;
// Rows read between two looks at whether anyone still waits for them.
constexpr size_t kRowsBetweenStops = 1024;

// Where SQLite keeps the file change counter in the header: every committed
// write transaction (rollback journal, shared locking) moves it on.
constexpr DWORD kHeaderBytes = 100;
constexpr int kChangeCounterAt = 24;

// The file's identity and state: its path, its file id, size and write time,
// and SQLite's change counter. Empty when the file cannot be read.
std::string FileMark(const CString& path) {
    BY_HANDLE_FILE_INFORMATION info{};
    unsigned char header[kHeaderBytes] = {};
    DWORD read = 0;
    bool ok = false;
    {
        const afx::FileHandle file(::CreateFileA(path, GENERIC_READ,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return std::string();
        ok = ::GetFileInformationByHandle(file.get(), &info) &&
             ::ReadFile(file.get(), header, kHeaderBytes, &read, nullptr);
    }
    if (!ok) return std::string();
    const unsigned long counter =
        read >= kChangeCounterAt + 4
            ? (static_cast<unsigned long>(header[kChangeCounterAt]) << 24) |
                  (static_cast<unsigned long>(header[kChangeCounterAt + 1]) << 16) |
                  (static_cast<unsigned long>(header[kChangeCounterAt + 2]) << 8) | header[kChangeCounterAt + 3]
            : 0;
    char state[160];
    std::snprintf(state, sizeof state, "|%lx:%lx:%lx|%lx:%lx|%lx:%lx|%lx:%lx|%lx", info.dwVolumeSerialNumber,
                  info.nFileIndexHigh, info.nFileIndexLow, info.nFileSizeHigh, info.nFileSizeLow,
                  info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime,
                  info.ftCreationTime.dwHighDateTime, info.ftCreationTime.dwLowDateTime, counter);
    return std::string(path.GetString()) + state;
}

// One character of UTF-8 text, moving p past it; 0 at the end. A byte that
// starts no sequence is a character of its own.
unsigned long NextChar(const unsigned char*& p) {
    unsigned long c = *p;
    if (c == 0) return 0;
    ++p;
    if (c < 0xC0) return c;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    c &= 0x3F >> more;
    while (more-- > 0 && (*p & 0xC0) == 0x80) c = (c << 6) | (*p++ & 0x3F);
    return c;
}

bool SameChar(unsigned long a, unsigned long b) {
    if (a == b) return true;
    if (a >= 0x80 || b >= 0x80) return false;
    if (a >= 'A' && a <= 'Z') a += 'a' - 'A';
    if (b >= 'A' && b <= 'Z') b += 'a' - 'A';
    return a == b;
}

// ASCII letters lowered, cut at a zero character.
std::string Folded(std::string text) {
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return text;
}

}  // namespace

bool ContactSearchCache::Like(const std::string& pattern, const std::string& text) {
    // Walks both texts once; at a mismatch after a "%" the "%" takes one more
    // character of the text and the rest of the pattern is tried from there.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pattern.c_str());
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.c_str());
    const unsigned char* afterAll = nullptr;  // the pattern after the last "%"
    const unsigned char* resumeAt = nullptr;  // where the text goes on from then
    while (*s != 0) {
        const unsigned char* pNext = p;
        const unsigned long pc = NextChar(pNext);
        if (pc == '%') {
            p = pNext;
            afterAll = p;
            resumeAt = s;
            continue;
        }
        const unsigned char* sNext = s;
        const unsigned long sc = NextChar(sNext);
        if (pc != 0 && (pc == '_' || SameChar(pc, sc))) {
            p = pNext;
            s = sNext;
            continue;
        }
        if (afterAll == nullptr) return false;
        p = afterAll;
        NextChar(resumeAt);
        s = resumeAt;
    }
    while (*p == '%') ++p;
    return *p == 0;
}

void ContactSearchCache::Clear() {
    contacts_.clear();
    phones_.clear();
    names_.clear();
    namepys_.clear();
    flags_.clear();
    mark_.clear();
}

std::string ContactSearchCache::MarkOf(const CString& path) { return FileMark(path); }

void ContactSearchCache::Refresh(ContactDatabase& db) {
    const CString path = db.path();
    if (Holds(FileMark(path))) return;
    Read(path);
}

bool ContactSearchCache::Read(const CString& path, const std::function<bool()>& stopped) {
    Clear();
    // Read before the rows: a write in between makes the next search read again.
    const std::string mark = FileMark(path);
    if (mark.empty() || !Load(path, stopped)) {
        Clear();
        return false;
    }
    mark_ = mark;
    return true;
}

bool ContactSearchCache::Load(const CString& path, const std::function<bool()>& stopped) {
    SqliteConnection db;
    if (!db.Open(path, SQLITE_OPEN_READWRITE)) return false;
    // The whole table is read: mapped, it takes no read call per page.
    db.Exec("PRAGMA mmap_size = 268435456");
    SqliteStatement stmt(db, kReadRows);
    if (!stmt.ok()) return false;
    // A table of another shape gives no contacts, as to the database's lists.
    if (stmt.ColumnCount() != kReadColumns) return true;
    int step;
    for (size_t row = 1; (step = stmt.Step()) == SQLITE_ROW; ++row) {
        if (stopped && row % kRowsBetweenStops == 0 && stopped()) return false;
        contacts_.push_back(ContactDatabase::ContactOfRow(stmt));
        unsigned char flags = 0;
        if (stmt.ColumnInt(5) != 0) flags |= Typed;
        if (stmt.ColumnInt(6) != 0) flags |= HasPhone;
        if (stmt.ColumnInt(7) != 0) flags |= HasName;
        if (stmt.ColumnInt(8) != 0) flags |= HasNamepy;
        flags_.push_back(flags);
        phones_.push_back(Folded(stmt.ColumnUtf8(0)));
        names_.push_back(Folded(stmt.ColumnUtf8(2)));
        namepys_.push_back(Folded(stmt.ColumnUtf8(3)));
    }
    return step == SQLITE_DONE;
}

std::vector<size_t> ContactSearchCache::FindRows(Column column, const CString& pattern, bool typedOnly) const {
    std::vector<size_t> found;
    const std::vector<std::string>& texts = column == Phone ? phones_ : column == Name ? names_ : namepys_;
    const unsigned char present = column == Phone ? HasPhone : column == Name ? HasName : HasNamepy;
    const unsigned char need = present | (typedOnly ? Typed : 0);
    const std::string like = Folded(AnsiToUtf8(pattern));
    // The page's own shape, "%text%" with no wildcard inside, is a plain
    // search for the bytes: in UTF-8 they can only match whole characters.
    const bool substring = like.size() >= 2 && like.front() == '%' && like.back() == '%' &&
                           like.find_first_of("%_", 1) == like.size() - 1;
    const std::string inner = substring ? like.substr(1, like.size() - 2) : std::string();
    for (size_t i = 0; i < texts.size(); ++i) {
        if ((flags_[i] & need) != need) continue;
        if (substring ? texts[i].find(inner) != std::string::npos : Like(like, texts[i])) found.push_back(i);
    }
    return found;
}

std::vector<size_t> ContactSearchCache::AllRows(bool typedOnly) const {
    std::vector<size_t> all;
    all.reserve(contacts_.size());
    for (size_t i = 0; i < contacts_.size(); ++i) {
        if (!typedOnly || (flags_[i] & Typed)) all.push_back(i);
    }
    return all;
}

ContactList ContactSearchCache::Find(Column column, const CString& pattern, bool typedOnly) const {
    ContactList found;
    for (size_t i : FindRows(column, pattern, typedOnly)) found.push_back(std::make_unique<userPhone>(contacts_[i]));
    return found;
}

ContactList ContactSearchCache::All(bool typedOnly) const {
    ContactList all;
    for (size_t i : AllRows(typedOnly)) all.push_back(std::make_unique<userPhone>(contacts_[i]));
    return all;
}

bool ContactSearchCache::ReadFirst(const CString& path, Column column, const CString* pattern, bool typedOnly,
                                   size_t limit, ContactList& first, size_t& total) {
    first.clear();
    total = 0;
    // The conditions of the database's own lists and searches.
    std::string where;
    if (pattern != nullptr) {
        where = column == Phone ? " WHERE phone LIKE ?1" : column == Name ? " WHERE name LIKE ?1" : " WHERE namepy LIKE ?1";
        if (typedOnly) where += " AND type = 1";
    } else if (typedOnly) {
        where = " WHERE type = 1";
    }
    SqliteConnection db;
    if (!db.Open(path, SQLITE_OPEN_READWRITE)) return false;
    // The rows and their count from one state of the file.
    if (!db.Exec("BEGIN")) return false;
    bool ok = false;
    {
        SqliteStatement rows(db, ("SELECT * FROM [tb_Contact]" + where + " ORDER BY namepy LIMIT ?2").c_str());
        SqliteStatement count(db, ("SELECT COUNT(*) FROM [tb_Contact]" + where).c_str());
        if (rows.ok() && count.ok()) {
            if (pattern != nullptr) {
                rows.BindText(1, *pattern);
                count.BindText(1, *pattern);
            }
            rows.BindInt(2, static_cast<int>(limit));
            ok = true;
            // A table of another shape gives no contacts, as to the database's lists.
            if (rows.ColumnCount() == kContactColumns) {
                int step;
                while ((step = rows.Step()) == SQLITE_ROW) {
                    first.push_back(std::make_unique<userPhone>(ContactDatabase::ContactOfRow(rows)));
                }
                ok = step == SQLITE_DONE && count.Step() == SQLITE_ROW;
                if (ok) total = static_cast<size_t>(count.ColumnInt(0));
            }
        }
    }
    db.Exec("COMMIT");
    if (!ok) {
        first.clear();
        total = 0;
    }
    return ok;
}
