#include "core/ConfigDatabase.h"

#include "core/FileHelpers.h"
#include "core/ServiceSettings.h"
#include "core/SqliteConnection.h"

#include <windows.h>

#include <utility>

ConfigDatabase::ConfigDatabase() = default;

ConfigDatabase::ConfigDatabase(CString key) : fixedKey_(true), key_(std::move(key)) {}

CString ConfigDatabase::Key() const {
    return fixedKey_ ? key_ : ServiceSettings::Get().databaseKey;
}

void ConfigDatabase::Open(CString path) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        path_ = path;
    }
    OpenOrCreate();
}

CString ConfigDatabase::path() const {
    std::lock_guard<std::mutex> hold(lock_);
    return path_;
}

void ConfigDatabase::OpenOrCreate() {
    const CString file = path();
    if (file.IsEmpty() || FileExists(file)) return;
    const std::string folder = GetDirectoryPart(file);
    if (!folder.empty() && !DirectoryExists(folder.c_str())) CreateDirectories(folder.c_str());
    CreateConfigTable();
}

void ConfigDatabase::CreateConfigTable() {
    const CString file = path();
    const CString key = Key();
    // Without a key the file would be written in the clear: better none at all.
    if (key.IsEmpty()) return;
    const bool existed = FileExists(file);
    SqliteConnection db;
    if (!db.Open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return;
    // The key goes on before the first write: SQLCipher does not encrypt a
    // file that was written unkeyed when it is rekeyed afterwards.
    if (!db.Key(key) ||
        !db.Exec("CREATE TABLE IF NOT EXISTS [tb_Config] ([username] TEXT PRIMARY KEY NOT NULL,  "
                 "[password] TEXT, [save_type] INTEGER, [login_type] INTEGER, [exit_type] "
                 "INTEGER,  [theme_path] TEXT,  [theme_file] TEXT)")) {
        db.Close();
        if (!existed) DeleteFileA(file);
    }
}
