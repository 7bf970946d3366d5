// Every third-party library links into a Windows program and does its job.
#include <winsock2.h>  // before windows.h: curl's header brings it

#include <gtest/gtest.h>
#include <windows.h>

#include <curl/curl.h>
#include <json/json.h>
#include <minizip/unzip.h>
#include <sqlcipher/sqlite3.h>

#include <string>

#include "../support/TempDir.h"
#include "../support/TestPaths.h"

namespace {

// Runs every statement in the text in turn with no row callback, so the return is only SQLite's
// result code.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Opens, keys and reads one row; the result code of the read.
int ReadKeyed(const std::string& path, const char* key, std::string* value) {
    sqlite3* db = nullptr;
    // On an open failure this returns -1, which lies outside SQLite's result codes; the handle is
    // closed even then, because sqlite3_open_v2 can hand one back on failure.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    // The key is set before the first read. With a key that does not match, the prepare or step
    // yields an error such as SQLITE_NOTADB instead of rows.
    sqlite3_key(db, key, static_cast<int>(strlen(key)));
    sqlite3_stmt* st = nullptr;
    // rc carries the prepare's error if the prepare fails, and otherwise the step's code, which is
    // SQLITE_ROW when the table has a row.
    int rc = sqlite3_prepare_v2(db, "SELECT v FROM t", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        // A null value lets a caller check the code alone, as the wrong-key read does.
        if (rc == SQLITE_ROW && value != nullptr) {
            *value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rc;
}

// curl's write callback appends each chunk's size * n bytes to the std::string given as write data
// and reports them all taken. A smaller count would make curl end the transfer with an error.
size_t Collect(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

struct Fixture {
    std::string dir;
    int port = 0;
};

// The port comes from a file in the fixture directory. atoi yields 0 for a missing or empty file,
// which the HTTPS test turns into a clear failure.
Fixture HttpsFixture() {
    Fixture f;
    f.dir = test_paths::BuildDir() + "tests\\harness\\https\\";
    f.port = atoi(test_paths::ReadFile(f.dir + "port").c_str());
    return f;
}

// POSTs a body with peer and host checks on; the curl result code.
CURLcode Post(const std::string& url, const std::string& caFile, std::string* reply) {
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "appkey:harness");
    headers = curl_slist_append(headers, "Content-Type:application/json;charset=UTF-8");
    // The body holds non-ASCII UTF-8 bytes, and the test looks for its first character in the
    // echoed reply.
    const std::string body = "{\"name\":\"\xE5\xBC\xA0\xE4\xB8\x89\"}";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    // Two checks are on here: the peer is checked against caFile, and host check level 2 requires
    // the certificate to name the URL's host. Together they make the other-CA post and the
    // bare-address post fail.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, reply);
    const CURLcode rc = curl_easy_perform(curl);
    // The header list is freed only after the transfer, which reads it.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return rc;
}

}  // namespace

TEST(Dependencies, KeyedDatabaseOpensOnlyWithItsKey) {
    TempDir dir;
    const std::string path = dir.file("keyed.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
    // The key is set before the first write, so everything written to the file is encrypted.
    ASSERT_EQ(SQLITE_OK, sqlite3_key(db, "0123456789abcdef", 16));
    ASSERT_EQ(SQLITE_OK, Exec(db, "CREATE TABLE t(v TEXT); INSERT INTO t VALUES('secret');"));
    sqlite3_close(db);

    std::string value;
    EXPECT_EQ(SQLITE_ROW, ReadKeyed(path, "0123456789abcdef", &value));
    EXPECT_EQ("secret", value);
    EXPECT_EQ(SQLITE_NOTADB, ReadKeyed(path, "fedcba9876543210", nullptr));
    // The file on disk holds no plain text.
    EXPECT_EQ(std::string::npos, test_paths::ReadFile(path).find("secret"));
    // An unkeyed SQLite file starts with the "SQLite format" header, so its absence shows that the
    // header is encrypted too.
    EXPECT_EQ(std::string::npos, test_paths::ReadFile(path).find("SQLite format"));
}

TEST(Dependencies, HttpsPostVerifiesPeerAndHost) {
    const Fixture f = HttpsFixture();
    ASSERT_GT(f.port, 0) << "the HTTPS fixture did not start";
    ASSERT_EQ(CURLE_OK, curl_global_init(CURL_GLOBAL_ALL));
    const std::string url = "https://localhost:" + std::to_string(f.port) + "/Application/x.do";

    std::string reply;
    ASSERT_EQ(CURLE_OK, Post(url, f.dir + "test-ca.pem", &reply));
    Json::Value root;
    Json::Reader reader;
    ASSERT_TRUE(reader.parse(reply, root)) << reply;
    EXPECT_EQ("/Application/x.do", root["path"].asString());
    EXPECT_EQ("harness", root["appkey"].asString());
    EXPECT_NE(std::string::npos, root["body"].asString().find("\xE5\xBC\xA0"));

    // A CA that did not issue the certificate must be refused.
    reply.clear();
    EXPECT_NE(CURLE_OK, Post(url, f.dir + "other-ca.pem", &reply));
    // The handshake fails before any body arrives, so the write callback never ran.
    EXPECT_TRUE(reply.empty());

    // The certificate names localhost, not the address.
    reply.clear();
    EXPECT_NE(CURLE_OK, Post("https://127.0.0.1:" + std::to_string(f.port) + "/x",
                             f.dir + "test-ca.pem", &reply));
}

TEST(Dependencies, JsonWritesAndParses) {
    Json::Value req;
    req["account"] = "13800138000";
    req["pin"] = "abc";
    req["count"] = 3;
    const std::string text = Json::FastWriter().write(req);
    Json::Value back;
    ASSERT_TRUE(Json::Reader().parse(text, back));
    EXPECT_EQ("13800138000", back["account"].asString());
    EXPECT_EQ(3, back["count"].asInt());
    EXPECT_FALSE(Json::Reader().parse("<html>500</html>", back));
}

TEST(Dependencies, ZipEntriesAreRead) {
    const Fixture f = HttpsFixture();
    unzFile zip = unzOpen64((f.dir + "sample.zip").c_str());
    ASSERT_NE(nullptr, zip);
    ASSERT_EQ(UNZ_OK, unzLocateFile(zip, "Skins/Blue/skin.ini", 0));
    unz_file_info64 info{};
    ASSERT_EQ(UNZ_OK, unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0));
    ASSERT_EQ(UNZ_OK, unzOpenCurrentFile(zip));
    // The buffer is sized from the entry's stated uncompressed size, so a read that returns that
    // count took the whole entry in one call.
    std::string data(static_cast<size_t>(info.uncompressed_size), '\0');
    EXPECT_EQ(static_cast<int>(data.size()),
              unzReadCurrentFile(zip, &data[0], static_cast<unsigned>(data.size())));
    EXPECT_EQ(UNZ_OK, unzCloseCurrentFile(zip));  // checks the CRC
    // Position 0 means the entry begins with that section header.
    EXPECT_EQ(0u, data.find("[MainWnd]"));
    unzClose(zip);
}
