// Build tool: writes a keyed copy of a plain SQLite file with the program's own
// SQLCipher build and cipher settings, and the key of a settings file. Then it
// looks a few numbers up through the program's own lookup, so a database that
// the program could not read never reaches the program folder.
//   vonari_keydb SERVICE_INI PLAIN.sqlite KEYED.sqlite [NUMBER=LOCATION ...]
#include "core/NumberLocation.h"
#include "core/ServiceSettings.h"
#include "core/SqliteConnection.h"
#include "core/SqliteStatement.h"
#include "base/TextConversion.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Fail(const char* what, const char* path) {
    std::fprintf(stderr, "vonari_keydb: %s: %s\n", what, path);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: vonari_keydb SERVICE_INI PLAIN.sqlite KEYED.sqlite "
                             "[NUMBER=LOCATION ...]\n");
        return 2;
    }
    const char* settingsPath = argv[1];
    const char* plainPath = argv[2];
    const char* keyedPath = argv[3];
    if (GetFileAttributesA(settingsPath) == INVALID_FILE_ATTRIBUTES) {
        return Fail("no settings file", settingsPath);
    }
    const CString key = ServiceSettings::Load(settingsPath).databaseKey;
    if (key.GetLength() != 16) return Fail("DatabaseKey must have 16 characters", settingsPath);

    const std::string temporary = std::string(keyedPath) + ".new";
    DeleteFileA(temporary.c_str());
    {
        SqliteConnection db;
        if (!db.Open(temporary.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) ||
            !db.Key(key)) {
            return Fail("cannot create", temporary.c_str());
        }
        bool attached = false;
        {
            SqliteStatement attach(db, "ATTACH DATABASE ?1 AS plain KEY ''");
            attach.BindText(1, plainPath);
            attached = attach.Step() == SQLITE_DONE;
        }
        if (!attached) return Fail("cannot attach", plainPath);
        if (!db.Exec("SELECT sqlcipher_export('main', 'plain')") ||
            !db.Exec("DETACH DATABASE plain")) {
            std::fprintf(stderr, "vonari_keydb: %s\n", sqlite3_errmsg(db.get()));
            return Fail("cannot copy", plainPath);
        }
    }
    if (!MoveFileExA(temporary.c_str(), keyedPath, MOVEFILE_REPLACE_EXISTING)) {
        return Fail("cannot replace", keyedPath);
    }

    // NUMBER=LOCATION pairs; Wine hands the arguments over in the ANSI code page.
    const NumberLocation location(key);
    int failures = 0;
    for (int i = 4; i < argc; ++i) {
        const char* eq = std::strchr(argv[i], '=');
        if (!eq) continue;
        const CString number(argv[i], static_cast<int>(eq - argv[i]));
        const CString got = location.LookupNumberLocation(keyedPath, number);
        if (got != eq + 1) {
            std::fprintf(stderr, "vonari_keydb: %s gives the wrong location\n",
                         number.GetString());
            ++failures;
        }
    }
    if (failures) {
        DeleteFileA(keyedPath);
        return 1;
    }
    return 0;
}
