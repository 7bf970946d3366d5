#include "core/ConfigDatabase.h"
#include "core/FileHelpers.h"
#include "core/SqliteConnection.h"
#include "core/SqliteStatement.h"

#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr char kKey[] = "0123456789abcdef";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool HasConfigTable(const std::string& path, const char* key) {
    SqliteConnection db;
    if (!db.Open(path.c_str(), SQLITE_OPEN_READONLY)) return false;
    if (key && !db.Key(key)) return false;
    SqliteStatement stmt(db, "SELECT name FROM sqlite_master WHERE name = 'tb_Config'");
    return stmt.StepRow();
}

TEST(ConfigDatabaseTest, NewFileIsKeyedFromTheFirstWrite) {
    TempDir dir;
    const std::string path = dir.path() + "local\\config.db";
    ConfigDatabase config{CString(kKey)};
    config.Open(path.c_str());
    ASSERT_TRUE(FileExists(path.c_str()));
    EXPECT_TRUE(HasConfigTable(path, kKey));
    EXPECT_FALSE(HasConfigTable(path, nullptr));
    EXPECT_FALSE(HasConfigTable(path, "fedcba9876543210"));
    // Nothing of SQLite's plain header or of the schema shows in the file.
    const std::string bytes = ReadAll(path);
    EXPECT_EQ(bytes.find("SQLite format 3"), std::string::npos);
    EXPECT_EQ(bytes.find("tb_Config"), std::string::npos);
}

TEST(ConfigDatabaseTest, ExistingFileIsLeftAlone) {
    TempDir dir;
    const std::string path = dir.path() + "config.db";
    std::ofstream(path, std::ios::binary) << "not a database";
    ConfigDatabase config{CString(kKey)};
    config.Open(path.c_str());
    EXPECT_EQ(ReadAll(path), "not a database");
}

TEST(ConfigDatabaseTest, WithoutAKeyNoPlainFileIsWritten) {
    TempDir dir;
    const std::string path = dir.path() + "local\\config.db";
    ConfigDatabase config{CString()};
    config.Open(path.c_str());
    EXPECT_FALSE(FileExists(path.c_str()));
}

}  // namespace
