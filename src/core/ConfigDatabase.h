// "local\config.db": the keyed configuration database. It is created with its
// table at login and nothing reads it afterwards.
#pragma once

#include <afx/CString.h>

#include <mutex>

class ConfigDatabase {
public:
    // Keyed with the settings' database key.
    ConfigDatabase();
    // Keyed with the given key (tests).
    explicit ConfigDatabase(CString key);
    ConfigDatabase(const ConfigDatabase&) = delete;
    ConfigDatabase& operator=(const ConfigDatabase&) = delete;

    void Open(CString path);
    // Creates the file when it is missing; an existing file is left alone.
    void OpenOrCreate();
    void CreateConfigTable();

    CString path() const;

private:
    CString Key() const;

    mutable std::mutex lock_;
    CString path_;
    bool fixedKey_ = false;
    CString key_;
};
