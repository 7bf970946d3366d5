// The contacts of one database file held in memory, in pinyin order, for the
// search while the user types: each key release matches the rows here instead
// of scanning the table again (see docs/performance.md). A search answers what
// the database's Find… queries answer for the same pattern: LIKE's "%" and "_",
// ASCII letters in either case, no escape character, NULL never matching.
// The rows are read again whenever the file has changed since they were read,
// whoever changed it. Used on one thread.
#pragma once

#include "core/ContactDatabase.h"

#include <afx/CString.h>

#include <string>
#include <vector>

class ContactSearchCache {
public:
    enum Column { Phone, Name, Pinyin };

    // Reads the rows again when the file is another one or has changed since
    // the last read. A file that cannot be read leaves no rows.
    void Refresh(ContactDatabase& db);
    // Forgets the rows: the next Refresh reads them.
    void Clear();

    // The contacts whose column is LIKE pattern (callers add "%"), in pinyin
    // order; typedOnly keeps subscribers (type 1) only.
    ContactList Find(Column column, const CString& pattern, bool typedOnly) const;
    // Every contact, or every subscriber, in pinyin order.
    ContactList All(bool typedOnly) const;

    size_t size() const { return contacts_.size(); }

    // LIKE without an escape character, over UTF-8 text: "%" any run of
    // characters, "_" one character, ASCII letters equal in either case.
    static bool Like(const std::string& pattern, const std::string& text);

private:
    // What a search compares, for each row: the columns in UTF-8 with ASCII
    // letters lowered (the only letters LIKE takes in either case), up to a
    // zero character as SQLite reads them.
    enum Flag { HasPhone = 1, HasName = 2, HasNamepy = 4, Typed = 8 };
    bool Load(const CString& path);

    std::vector<userPhone> contacts_;
    std::vector<std::string> phones_, names_, namepys_;
    std::vector<unsigned char> flags_;
    std::string mark_;  // the file and its state when the rows were read
};
