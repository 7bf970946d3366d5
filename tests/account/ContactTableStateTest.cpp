// The contact synchronisation asks the contact database whether its contact
// table is empty or cannot be read at all.
#include "core/ContactDatabase.h"

#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

// Each case builds its file its own way, then asks both the three-way CheckContactTable and the
// older boolean IsContactTableEmpty, which must be true for Unreadable and Empty alike and false
// only for HasRows.
TEST(ContactTableState, TellsAnEmptyTableFromOneThatCannotBeRead) {
    TempDir dir;
    using Make = std::function<void(ContactDatabase& db, const std::string& path)>;
    // Make gets the still unopened database and the case's own path, so each case decides what the
    // file holds before or after Open.
    const struct {
        const char* name;
        Make make;
        ContactTableState state;
    } cases[] = {
        {"file gone since it was opened",
         [](ContactDatabase& db, const std::string& path) {
             db.Open(path.c_str());
             ::DeleteFileA(path.c_str());
         },
         ContactTableState::Unreadable},
        {"no database",
         [](ContactDatabase& db, const std::string& path) {
             // A file of 2048 copies of one byte, which is not a database; the temporary stream
             // writes and closes it before Open.
             std::ofstream(path, std::ios::binary) << std::string(2048, '\x5c');
             db.Open(path.c_str());
         },
         ContactTableState::Unreadable},
        {"a database without the table",
         [](ContactDatabase& db, const std::string& path) {
             std::ofstream(path, std::ios::binary);  // SQLite reads an empty file as an empty database
             db.Open(path.c_str());
         },
         ContactTableState::Unreadable},
        {"new tables", [](ContactDatabase& db, const std::string& path) { db.Open(path.c_str()); },
         ContactTableState::Empty},
        {"one contact",
         [](ContactDatabase& db, const std::string& path) {
             db.Open(path.c_str());
             db.AddContact(userPhone("老王", "13511112222", 1));
         },
         ContactTableState::HasRows},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files named c0.db, c1.db and so on give each case a fresh path in the same temporary
        // directory, so no case sees another's file.
        const std::string path = dir.file(("c" + std::to_string(n++) + ".db").c_str());
        // A new database object per case, destroyed at the end of each pass.
        ContactDatabase db;
        c.make(db, path);
        EXPECT_EQ(c.state, db.CheckContactTable());
        // The older question calls both "empty".
        EXPECT_EQ(c.state != ContactTableState::HasRows, db.IsContactTableEmpty());
    }
}
