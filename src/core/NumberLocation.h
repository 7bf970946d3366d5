// The home location of a telephone number (province and city) from the keyed
// number-location database shipped as "mobile\mobile.sqlite". Mobile numbers
// are found by their first six or seven digits, landlines by their area code.
// Each lookup opens, keys and closes the database on its own, and a fill of a
// whole contact list opens it once; nothing is kept between calls.
#pragma once

#include "core/ContactDatabase.h"
#include "core/SqliteConnection.h"
#include "data/userPhone.h"

#include <afx/CString.h>

#include <vector>

class NumberLocation {
public:
    // Keyed with the settings' database key.
    NumberLocation();
    // Keyed with the given key (tests, and the build's own check).
    explicit NumberLocation(CString key);

    // The location text in the ANSI code page, or "" when nothing was found.
    CString LookupNumberLocation(const CString& path, const CString& number) const;
    // Writes AREAID and SHOPID of the row with that code; leaves them when none.
    void QueryMobilePrefix(const CString& path, const CString& table, const CString& code,
                           const CString& number, int* areaId, int* shopId) const;
    // The location text (UTF-8) of the last tb_area row whose CODE (byCode) or
    // ID equals key, or "".
    CString QueryAreaName(const CString& path, const CString& table, const CString& key,
                          bool byCode) const;
    // Sets the area of every contact whose number has a location.
    void FillContactLocations(const CString& path, const std::vector<userPhone*>& contacts) const;
    void FillContactLocations(const CString& path, const ContactList& contacts) const;
    // Makes sure the file is keyed with our key: true when it is (already, or
    // now). A keyed file is only read; a plain one is rewritten keyed through a
    // copy, so a failure leaves it as it was. False for a missing file, one that
    // another key protects, or one that is no database.
    bool EncryptDatabaseFile(const char* path) const;

private:
    CString Key() const;
    bool OpenKeyed(SqliteConnection& db, const CString& path) const;
    // The lookup on a connection that is open and keyed.
    static CString LookupOn(const SqliteConnection& db, const CString& number);
    static void QueryMobilePrefixOn(const SqliteConnection& db, const CString& table,
                                    const CString& code, int* areaId, int* shopId);
    static CString QueryAreaNameOn(const SqliteConnection& db, const CString& table,
                                   const CString& key, bool byCode);

    bool fixedKey_ = false;
    CString key_;
};

// EncryptDatabaseFile with the settings' database key.
bool EncryptDatabaseFile(const char* path);
