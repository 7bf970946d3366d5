#include "core/NumberLocation.h"
#include "core/ServiceSettings.h"
#include "core/SqliteConnection.h"
#include "base/TextConversion.h"

#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr char kKey[] = "0123456789abcdef";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A small location database in the shipped layout. Texts are UTF-8 in the file.
const char kRows[] =
    "CREATE TABLE tb_area (CODE TEXT, ID INTEGER, PROVINCE TEXT, CITY TEXT);"
    "INSERT INTO tb_area VALUES ('10', 1, '北京', '北京');"
    "INSERT INTO tb_area VALUES ('20', 2, '广东', '广州');"
    "INSERT INTO tb_area VALUES ('755', 3, '广东', '深圳');"
    "INSERT INTO tb_area VALUES (NULL, 5, '四川', '眉山');"
    "INSERT INTO tb_area VALUES ('571', 6, '浙江', '杭州');"
    "INSERT INTO tb_area VALUES ('571', 7, '浙江', '湖州');"  // the last row wins
    "CREATE TABLE tb_mob138f (CODE TEXT, AREAID INTEGER, SHOPID INTEGER);"
    "INSERT INTO tb_mob138f VALUES ('001', 1, 3);"
    "INSERT INTO tb_mob138f VALUES ('002', 2, 0);"
    "CREATE TABLE tb_mob138 (CODE TEXT, AREAID INTEGER, SHOPID INTEGER);"
    "INSERT INTO tb_mob138 VALUES ('0011', 3, 3);"  // shadowed by the whole block 001
    "INSERT INTO tb_mob138 VALUES ('0030', 3, 3);"
    "INSERT INTO tb_mob138 VALUES ('0040', 5, 0);";

void WriteDatabase(const std::string& path, const char* key) {
    SqliteConnection db;
    ASSERT_TRUE(db.Open(path.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
    if (key) {
        ASSERT_TRUE(db.Key(key));
    }
    // The literals are GBK in this file; the database holds UTF-8.
    ASSERT_TRUE(db.Exec(AnsiToUtf8(kRows).c_str()));
}

class NumberLocationTest : public testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.path() + "mobile.sqlite";
        WriteDatabase(path_, kKey);
    }
    CString Lookup(const char* number) const {
        return location_.LookupNumberLocation(path_.c_str(), number);
    }

    TempDir dir_;
    std::string path_;
    NumberLocation location_{CString(kKey)};
};

// Every way a lookup can go, against the database above.
const struct LookupCase {
    const char* number;
    const char* location;
} kLookups[] = {
    {"13800112345", "北京"},        // whole block; the single prefix 0011 is not consulted
    {"13800302345", "广东深圳"},    // single prefix
    {"13800212345", "广东广州"},    // whole block without operator: its area still counts
    {"13800402345", "四川眉山"},    // single prefix without operator
    {"13800502345", ""},            // no row
    {"01012345678", "北京"},        // two-digit area code
    {"075512345678", "广东深圳"},   // three-digit area code
    {"057112345678", "浙江湖州"},   // two rows of one code: the last one
    {"0991234567", ""},             // unknown code
    {"0%1234567", ""},              // a wildcard matches nothing
    {"99912345678", ""},            // no table for the prefix
    {"abc", ""},
    {"138", ""},
    {"0", ""},
    {"", ""},
};

TEST_F(NumberLocationTest, Lookups) {
    for (const auto& c : kLookups) EXPECT_EQ(Lookup(c.number), c.location) << c.number;
    EXPECT_EQ(location_.LookupNumberLocation("", "13800112345"), "");
}

TEST_F(NumberLocationTest, QueriesLeaveOutputsWhenNothingMatches) {
    int area = 42, shop = 43;
    location_.QueryMobilePrefix(path_.c_str(), "tb_mob138f", "999", "13899900000", &area, &shop);
    location_.QueryMobilePrefix(path_.c_str(), "tb_mob139f", "001", "13900100000", &area, &shop);
    location_.QueryMobilePrefix(path_.c_str(), "tb_mob138f; DROP TABLE tb_area", "001",
                                "13800100000", &area, &shop);
    EXPECT_EQ(area, 42);
    EXPECT_EQ(shop, 43);
    location_.QueryMobilePrefix(path_.c_str(), "tb_mob138f", "001", "13800100000", &area, &shop);
    EXPECT_EQ(area, 1);
    EXPECT_EQ(shop, 3);
    // UTF-8 until the lookup converts it.
    EXPECT_EQ(location_.QueryAreaName(path_.c_str(), "tb_area", "3", false),
              CString(AnsiToUtf8("广东深圳").c_str()));
    EXPECT_EQ(location_.QueryAreaName(path_.c_str(), "tb_area", "", true), "");
}

TEST_F(NumberLocationTest, WrongKeyOrPlainFileFindsNothing) {
    const NumberLocation wrong{CString("fedcba9876543210")};
    EXPECT_EQ(wrong.LookupNumberLocation(path_.c_str(), "01012345678"), "");
    EXPECT_FALSE(wrong.EncryptDatabaseFile(path_.c_str()));
    EXPECT_EQ(Lookup("01012345678"), "北京");  // the file is as it was
}

TEST_F(NumberLocationTest, EncryptingAKeyedFileChangesNothing) {
    const std::string before = ReadAll(path_);
    EXPECT_TRUE(location_.EncryptDatabaseFile(path_.c_str()));
    EXPECT_EQ(ReadAll(path_), before);
    // A read-only install: the check needs no write access, nor do lookups.
    ASSERT_TRUE(SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(location_.EncryptDatabaseFile(path_.c_str()));
    EXPECT_EQ(Lookup("075512345678"), "广东深圳");
    SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadAll(path_), before);
}

TEST_F(NumberLocationTest, EncryptingAPlainFileKeysIt) {
    const std::string plain = dir_.path() + "plain.sqlite";
    WriteDatabase(plain, nullptr);
    EXPECT_EQ(location_.LookupNumberLocation(plain.c_str(), "01012345678"), "");
    EXPECT_TRUE(location_.EncryptDatabaseFile(plain.c_str()));
    EXPECT_EQ(location_.LookupNumberLocation(plain.c_str(), "01012345678"), "北京");
    EXPECT_EQ(ReadAll(plain).find("SQLite format 3"), std::string::npos);
    EXPECT_TRUE(location_.EncryptDatabaseFile(plain.c_str()));
}

TEST_F(NumberLocationTest, EncryptingNothingOrNoDatabaseFails) {
    EXPECT_FALSE(location_.EncryptDatabaseFile(""));
    EXPECT_FALSE(location_.EncryptDatabaseFile(nullptr));
    EXPECT_FALSE(location_.EncryptDatabaseFile((dir_.path() + "missing.sqlite").c_str()));
    const std::string text = dir_.path() + "text.sqlite";
    std::ofstream(text, std::ios::binary) << "hello, this is no database at all";
    EXPECT_FALSE(location_.EncryptDatabaseFile(text.c_str()));
    EXPECT_EQ(ReadAll(text), "hello, this is no database at all");
}

TEST_F(NumberLocationTest, FillContactLocations) {
    userPhone beijing("张三", "13800112345"), unknown("李四", "13800502345"),
        shenzhen("王五", "075588889999");
    unknown.area = "旧的";
    std::vector<userPhone*> list{&beijing, &unknown, &shenzhen};
    location_.FillContactLocations((dir_.path() + "missing.sqlite").c_str(), list);
    EXPECT_EQ(beijing.area, "");
    location_.FillContactLocations(path_.c_str(), list);
    EXPECT_EQ(beijing.area, "北京");
    EXPECT_EQ(unknown.area, "旧的");
    EXPECT_EQ(shenzhen.area, "广东深圳");
}

TEST_F(NumberLocationTest, FillingAWholeListGivesEachContactItsOwnLookup) {
    // One list through every path, in an order where each lookup follows a
    // different kind: nothing of one contact's lookup may reach the next.
    std::vector<userPhone> contacts;
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : kLookups) {
            contacts.emplace_back("某人", c.number);
            contacts.back().area = "旧的";
        }
    }
    std::vector<userPhone*> list;
    for (auto& c : contacts) list.push_back(&c);
    list.insert(list.begin() + 3, nullptr);
    location_.FillContactLocations(path_.c_str(), list);
    const size_t n = sizeof kLookups / sizeof *kLookups;
    for (size_t i = 0; i < contacts.size(); ++i) {
        const LookupCase& c = kLookups[i % n];
        // A contact without a location keeps the area it had.
        EXPECT_EQ(contacts[i].area, *c.location ? c.location : "旧的") << c.number;
    }

    // A plain file is keyed first, then filled the same way.
    const std::string plain = dir_.path() + "plain.sqlite";
    WriteDatabase(plain, nullptr);
    userPhone shenzhen("王五", "075588889999");
    std::vector<userPhone*> one{&shenzhen};
    location_.FillContactLocations(plain.c_str(), one);
    EXPECT_EQ(shenzhen.area, "广东深圳");
}

// The database the program folder ships, built from libphonenumber's data.
TEST(ShippedNumberLocationTest, RealNumbers) {
    const CString key = ServiceSettings::Load(VONARI_TEST_SERVICE_INI).databaseKey;
    ASSERT_EQ(key.GetLength(), 16);
    const NumberLocation location(key);
    const struct {
        const char* number;
        const char* location;
    } cases[] = {
        {"13901012345", "北京"},       {"13802412345", "广东广州"},
        {"13510012345", "广东深圳"},   {"18612345678", "北京"},
        {"01062345678", "北京"},       {"02087654321", "广东广州"},
        {"075526543210", "广东深圳"},  {"033512345678", "河北秦皇岛"},
        {"04712345678", "内蒙古呼和浩特"}, {"07712345678", "广西南宁"},
        {"09912345678", "新疆乌鲁木齐"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(location.LookupNumberLocation(VONARI_TEST_MOBILE_DB, c.number), c.location)
            << c.number;
    }
    EXPECT_TRUE(location.EncryptDatabaseFile(VONARI_TEST_MOBILE_DB));
    EXPECT_EQ(NumberLocation(CString()).LookupNumberLocation(VONARI_TEST_MOBILE_DB, "01062345678"),
              "");
}

}  // namespace
