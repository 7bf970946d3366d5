// Prints how long the core data paths take on this machine: pinyin, the
// contact database's bulk insert and searches, and number location.
//   coredata_bench [MOBILE_DB SERVICE_INI]
#include "core/ContactDatabase.h"
#include "core/NumberLocation.h"
#include "core/PinyinConverter.h"
#include "core/ServiceSettings.h"
#include "core/SqliteConnection.h"
#include "core/SqliteStatement.h"
#include "base/TextConversion.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Both fields are in milliseconds: medianMs is the middle of the sorted runs and bestMs is the
// smallest.
struct Timing {
    double medianMs;
    double bestMs;
};

// Runs the work again and again for about a quarter of a second (at least
// minRuns times) and gives the median and the fastest run: on a machine busy
// with other work the fastest is the closest to what the work itself costs.
Timing Measure(const std::function<void()>& work, int minRuns = 5) {
    std::vector<double> runs;
    double total = 0;
    // The loop continues until there are minRuns runs and also either 250 ms in total or 5000
    // runs. With minRuns 5, a 100 ms task stops after 5 runs and a 1 ms task after about 250.
    while (static_cast<int>(runs.size()) < minRuns || (total < 250 && runs.size() < 5000)) {
        const auto start = Clock::now();
        work();
        runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        total += runs.back();
    }
    std::sort(runs.begin(), runs.end());
    // Index size / 2 is the middle for an odd count and the upper of the two middles for an even
    // count: 5 runs give index 2 and 6 runs give index 3.
    return {runs[runs.size() / 2], runs.front()};
}

// Owns a folder in the temporary directory, named per process. On destruction it deletes every
// file registered through File and then removes the folder.
class Folder {
public:
    Folder() {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        path_ = std::string(base) + "vonari-bench-" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~Folder() {
        for (const std::string& f : files_) DeleteFileA(f.c_str());
        RemoveDirectoryA(path_.c_str());
    }
    // Registers both the database and its -journal file for deletion, then returns the database
    // path for the caller to open.
    std::string File(const std::string& name) {
        files_.push_back(path_ + name);
        files_.push_back(path_ + name + "-journal");
        return path_ + name;
    }

private:
    std::string path_;
    std::vector<std::string> files_;
};

// Names of one to three GB2312 characters, most of them with a common surname.
class Names {
public:
    explicit Names(unsigned seed) : random_(seed) {}

    // Picks a surname from the table, then appends one or two given characters, each built byte by
    // byte as a GB2312 pair.
    CString Next() {
        static const char* const kSurnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨",
                                                "黄", "周", "吴", "徐", "孙", "马", "朱"};
        std::string name = kSurnames[random_() % (sizeof kSurnames / sizeof *kSurnames)];
        const int given = 1 + static_cast<int>(random_() % 2);
        for (int i = 0; i < given; ++i) {
            // Both levels of GB2312: zones 16 to 87, positions 1 to 94.
            const int zone = 16 + static_cast<int>(random_() % 72);
            const int pos = 1 + static_cast<int>(random_() % 94);
            // Zone 16 to 87 gives a lead byte of 0xB0 to 0xF7, and position 1 to 94 gives a trail
            // byte of 0xA1 to 0xFE.
            name += static_cast<char>(0xA0 + zone);
            name += static_cast<char>(0xA0 + pos);
        }
        return CString(name.c_str());
    }

    // Builds eleven digits: a 1, a second digit from 3 to 8, then nine zero-padded random digits.
    // For example 1, 5 and 000012345 give 15000012345.
    CString Phone() {
        for (;;) {
            char text[16];
            std::snprintf(text, sizeof text, "1%d%09u", 3 + static_cast<int>(random_() % 6),
                          static_cast<unsigned>(random_() % 1000000000u));
            // used_ remembers every number already handed out, so a repeat is redrawn and no two
            // contacts from one Names share a phone.
            if (used_.insert(text).second) return CString(text);
        }
    }

private:
    std::mt19937 random_;
    std::set<std::string> used_;
};

ContactList MakeContacts(Names& names, int count) {
    ContactList list;
    for (int i = 0; i < count; ++i) {
        // Every fifth contact (indices 0, 5, 10 and so on) gets true as the third argument.
        list.push_back(std::make_unique<userPhone>(names.Next(), names.Phone(), i % 5 == 0));
    }
    return list;
}

// Fills a fresh database once with count generated contacts, then times each search against it.
// The fixed seed 7 gives the same contacts on every run.
void BenchSearches(int count) {
    Folder folder;
    ContactDatabase db;
    db.Open(folder.File("contacts.db").c_str());
    Names names(7);
    const ContactList contacts = MakeContacts(names, count);
    db.AddContacts(contacts);

    struct Search {
        const char* label;
        const char* pattern;
        ContactList (ContactDatabase::*find)(CString);
    } searches[] = {
        {"FindContactsByPinyin", "%zhang%", &ContactDatabase::FindContactsByPinyin},
        {"FindContactsByPinyin", "%zh%", &ContactDatabase::FindContactsByPinyin},
        {"FindContactsByPhone", "%138%", &ContactDatabase::FindContactsByPhone},
        {"FindContactsByPhone", "%1%", &ContactDatabase::FindContactsByPhone},
        {"FindContactsByName", "%张%", &ContactDatabase::FindContactsByName},
        {"FindContactsByName", "%张三%", &ContactDatabase::FindContactsByName},
    };
    for (const Search& s : searches) {
        size_t found = 0;
        // The member pointer lets one loop call any of the three finders. found is overwritten on
        // each run and printed to show how many rows the pattern matched.
        const Timing t = Measure([&] { found = (db.*s.find)(s.pattern).size(); });
        std::printf("  %-22s %-8s on %6d contacts: median %8.2f ms, best %8.2f ms (%zu found)\n",
                    s.label, AnsiToUtf8(s.pattern).c_str(), count, t.medianMs, t.bestMs, found);
    }
    const Timing all = Measure([&] { db.GetContacts(); });
    std::printf("  %-31s on %6d contacts: median %8.2f ms, best %8.2f ms\n", "GetContacts",
                count, all.medianMs, all.bestMs);
}

void BenchLocation(const char* mobileDb, const char* serviceIni) {
    // Without the location database the section prints a note and returns, and the other sections
    // still run.
    if (GetFileAttributesA(mobileDb) == INVALID_FILE_ATTRIBUTES) {
        std::printf("  no location database at %s\n", mobileDb);
        return;
    }
    // The key comes from the service settings file. The database path is passed again on every
    // lookup and fill call.
    const NumberLocation location(ServiceSettings::Load(serviceIni).databaseKey);
    struct Case {
        const char* label;
        const char* number;
    } cases[] = {
        {"mobile, whole block", "13901012345"},
        {"mobile, single prefix", "13802412345"},
        {"landline, 2 digits", "01012345678"},
        {"landline, 3 digits", "075512345678"},
        {"no location", "99912345678"},
    };
    for (const Case& c : cases) {
        CString found;
        const Timing t = Measure([&] { found = location.LookupNumberLocation(mobileDb, c.number); });
        std::printf("  LookupNumberLocation %-22s median %6.3f ms, best %6.3f ms  %s\n", c.label,
                    t.medianMs, t.bestMs, found.IsEmpty() ? "-" : AnsiToUtf8(found).c_str());
    }

    // The contact synchronisation fills the areas of a whole downloaded list.
    Names names(11);
    ContactList contacts = MakeContacts(names, 10000);
    // Every tenth contact gets a landline-shaped number. For i = 20 this is 0, 30 and 00000020,
    // giving 03000000020; for i = 910 the area part is 10 + 10 = 20, giving 02000000910.
    for (int i = 0; i < 10000; i += 10) contacts[i]->phone.Format("0%d%08d", 10 + i % 900, i);
    size_t located = 0;
    const Timing fill = Measure([&] {
        // Areas are emptied before each run, so every run locates all 10,000 contacts again and
        // located counts only that run's results.
        for (auto& c : contacts) c->area.Empty();
        location.FillContactLocations(mobileDb, contacts);
        located = 0;
        for (const auto& c : contacts) located += c->area.IsEmpty() ? 0 : 1;
    }, 3);
    std::printf("  FillContactLocations of 10,000 contacts: median %8.1f ms, best %8.1f ms "
                "(%zu located)\n", fill.medianMs, fill.bestMs, located);
}

// Compares opening a keyed database through SqliteConnection::Key with passing the same 16-byte
// key straight to sqlite3_key. Each file is created with the same method it is later read with.
void BenchKeyedOpen() {
    Folder folder;
    const std::string path = folder.File("keyed.db");
    {
        SqliteConnection db;
        db.Open(path.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        db.Key("0123456789abcdef");
        db.Exec("CREATE TABLE t (x)");
    }
    // Each run constructs, opens, keys and queries a new connection inside the lambda, so the
    // connection's destruction falls within the timed span too.
    const Timing ours = Measure([&] {
        SqliteConnection db;
        db.Open(path.c_str(), SQLITE_OPEN_READONLY);
        db.Key("0123456789abcdef");
        SqliteStatement(db, "SELECT count(*) FROM sqlite_master").Step();
    });
    std::printf("  keyed open+select+close, kdf_iter %d: median %8.3f ms, best %8.3f ms\n",
                SqliteConnection::kKdfIterations, ours.medianMs, ours.bestMs);

    const std::string stock = folder.File("stock.db");
    {
        SqliteConnection db;
        db.Open(stock.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        sqlite3_key(db.get(), "0123456789abcdef", 16);
        db.Exec("CREATE TABLE t (x)");
    }
    const Timing defaults = Measure([&] {
        SqliteConnection db;
        db.Open(stock.c_str(), SQLITE_OPEN_READONLY);
        sqlite3_key(db.get(), "0123456789abcdef", 16);
        SqliteStatement(db, "SELECT count(*) FROM sqlite_master").Step();
    });
    std::printf("  keyed open+select+close, SQLCipher defaults: median %8.3f ms, best %8.3f ms\n",
                defaults.medianMs, defaults.bestMs);
}

}  // namespace

int main(int argc, char** argv) {
    // Both paths are taken from the command line only when both are given. With a single argument,
    // the build-time defaults are used for both.
    const char* mobileDb = argc > 2 ? argv[1] : VONARI_BENCH_MOBILE_DB;
    const char* serviceIni = argc > 2 ? argv[2] : VONARI_BENCH_SERVICE_INI;

    std::printf("Pinyin\n");
    {
        Names names(1);
        std::vector<CString> list;
        for (int i = 0; i < 100000; ++i) list.push_back(names.Next());
        const PinyinConverter converter;
        size_t bytes = 0;
        const Timing t = Measure([&] {
            for (const CString& name : list) bytes += converter.Convert(name).GetLength();
        }, 1);
        std::printf("  Convert on 100,000 names: median %8.2f ms, best %8.2f ms\n", t.medianMs,
                    t.bestMs);
        (void)bytes;
    }

    std::printf("Contact database\n");
    {
        Folder folder;
        ContactDatabase db;
        db.Open(folder.File("bulk.db").c_str());
        Names names(3);
        const ContactList contacts = MakeContacts(names, 10000);
        // Each run into a new, empty database; only the insert is timed.
        std::vector<double> runs;
        // Each run opens its own new file, registered with the folder, so every insert starts from
        // an empty database and the open stays outside the timed span.
        for (int run = 0; run < 5; ++run) {
            ContactDatabase fresh;
            fresh.Open(folder.File("bulk" + std::to_string(run) + ".db").c_str());
            const auto start = Clock::now();
            fresh.AddContacts(contacts);
            runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::sort(runs.begin(), runs.end());
        const Timing t{runs[runs.size() / 2], runs.front()};
        // One more insert into bulk.db, so the printed count shows how many of the 10,000 contacts
        // the database kept.
        db.AddContacts(contacts);
        std::printf("  AddContacts of 10,000 into an empty database: median %8.2f ms, best %8.2f ms "
                    "(%zu stored)\n", t.medianMs, t.bestMs, db.GetContacts().size());
    }
    BenchSearches(10000);
    BenchSearches(100000);

    std::printf("Keyed databases\n");
    BenchKeyedOpen();
    std::printf("Number location (%s)\n", mobileDb);
    BenchLocation(mobileDb, serviceIni);
    return 0;
}
