// The download of one address into one file, against the web site
// stand-in: answers per cause, whole files only, no cache, time-outs.
#include "ControlsTestSupport.h"
#include "../support/StandIns.h"

#include "core/DownloadFile.h"

#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <string>
#include <thread>

namespace {

class DownloadFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(site.Ready()) << "the web site stand-in of the controls' fixture is not running";
        ASSERT_TRUE(site.ClearFaults("web"));
    }
    void TearDown() override { site.ClearFaults("web"); }
    int Get(const std::string& url, const std::string& file, DWORD timeout = 30000) {
        return DownloadFile(url.c_str(), file.c_str(), timeout);
    }

    StandIns site = StandIns::InBuildDir("tests\\controls\\site");
    TempDir dir{"download"};
};

TEST_F(DownloadFileTest, AnswersACodePerCause) {
    struct Case {
        std::string url;
        std::string file;
        int answer;
    };
    const Case cases[] = {
        {"", "", -5},  // the address is looked at first
        {site.WebBase() + "ad_t.html", "", -6},
        {"not an address", dir.file("a"), -1},
        {"ftp://127.0.0.1/x.zip", dir.file("a"), -1},
        {"file:///C:/windows/win.ini", dir.file("a"), -1},
        {site.WebBase() + "no/such/page.zip", dir.file("a"), -4},
        {"http://127.0.0.1:1/x.zip", dir.file("a"), -4},  // nobody listens
        {site.WebBase() + "ad_t.html", dir.path() + "no\\such\\folder\\a", -7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Get(c.url, c.file), c.answer) << c.url << " -> " << c.file;
    }
    EXPECT_FALSE(PathExists(dir.file("a")));
}

// Diagnostics name each answer apart; a number that is none of them says so.
TEST(DownloadResultTextTest, EachAnswerHasATextOfItsOwn) {
    std::set<std::string> seen;
    for (int answer = kDownloadTooLarge; answer <= kDownloadDone; ++answer) {
        const std::string text = DownloadResultText(answer);
        EXPECT_NE(text, "unknown answer") << answer;
        EXPECT_TRUE(seen.insert(text).second) << answer << " repeats \"" << text << "\"";
    }
    for (int answer : {1, -11, 404}) EXPECT_STREQ(DownloadResultText(answer), "unknown answer") << answer;
}

TEST_F(DownloadFileTest, AFailedDownloadLeavesTheOldFileAndNoPart) {
    const std::string file = dir.file("page.html");
    ASSERT_EQ(Get(site.WebBase() + "ad_t.html", file), 0);
    EXPECT_NE(ReadWholeFile(file).find(Utf8("每日签到")), std::string::npos);
    ::SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(Get(site.WebBase() + "gone.html", file), -4);
    EXPECT_NE(ReadWholeFile(file).find(Utf8("每日签到")), std::string::npos);
    // A read-only copy from before is replaced by a good download.
    ASSERT_TRUE(site.ReplaceBody("web", "/ad_t.html", "newer"));
    EXPECT_EQ(Get(site.WebBase() + "ad_t.html", file), 0);
    EXPECT_EQ(ReadWholeFile(file), "newer");
    EXPECT_FALSE(PathExists(file + ".~download"));
}

TEST_F(DownloadFileTest, AReplyThatBreaksOffIsAFailureAndKeepsTheOldFile) {
    const std::string file = dir.file("cut.zip");
    ASSERT_TRUE(WriteWholeFile(file, "the pack from before"));
    // The site announces the whole length, sends half and hangs up.
    ASSERT_EQ(site.Post("/faults", "{\"party\":\"web\",\"mode\":\"cut\",\"path\":\"/cut.zip\"}"), 200);
    EXPECT_EQ(Get(site.WebBase() + "cut.zip", file), -8);
    EXPECT_EQ(ReadWholeFile(file), "the pack from before");
    EXPECT_FALSE(PathExists(file + ".~download"));
}

TEST_F(DownloadFileTest, ReadsAWholeLargeReplyAndNeverFromTheCache) {
    std::string big;
    for (int i = 0; big.size() < 3 * 1024 * 1024; ++i) big += std::to_string(i * 7919) + ";";
    ASSERT_TRUE(site.ReplaceBody("web", "/big.bin", big));
    const std::string file = dir.file("big.bin");
    ASSERT_EQ(Get(site.WebBase() + "big.bin", file), 0);
    EXPECT_EQ(ReadWholeFile(file), big);

    const int before = static_cast<int>(site.RequestsFor("web", "/same.txt").size());
    ASSERT_TRUE(site.ReplaceBody("web", "/same.txt", "first"));
    ASSERT_EQ(Get(site.WebBase() + "same.txt", file), 0);
    EXPECT_EQ(ReadWholeFile(file), "first");
    ASSERT_TRUE(site.ReplaceBody("web", "/same.txt", "second"));
    ASSERT_EQ(Get(site.WebBase() + "same.txt", file), 0);
    EXPECT_EQ(ReadWholeFile(file), "second");
    EXPECT_EQ(static_cast<int>(site.RequestsFor("web", "/same.txt").size()), before + 2);
}

TEST_F(DownloadFileTest, AStalledSiteEndsInATimeOut) {
    ASSERT_TRUE(site.Delay("web", "/slow.html", 8));
    const std::string file = dir.file("slow.html");
    EXPECT_EQ(Get(site.WebBase() + "slow.html", file, 1500), -4);
    EXPECT_FALSE(PathExists(file));
}

TEST_F(DownloadFileTest, TheWholeDownloadHasItsLimit) {
    // A trickle sends a byte every 0.3 s: no step waits long, the whole
    // page would take minutes.
    const std::string trickle =
        "{\"party\":\"web\",\"mode\":\"trickle\",\"gap\":0.3,\"piece\":1,\"path\":\"/ad_t.html\"}";
    struct Case {
        const char* what;
        std::string fault;  // a fault for /ad_t.html, or none
        DWORD stepMs, totalMs;
        int answer;
    } cases[] = {
        {"a prompt site well within the limit", "", 30000, 60000, 0},
        {"a site that trickles", trickle, 30000, 2000, -9},
        {"a site that stalls past the limit",
         "{\"party\":\"web\",\"mode\":\"delay\",\"delay\":8,\"path\":\"/ad_t.html\"}", 30000, 1500, -9},
        {"a site that stalls past a step", "{\"party\":\"web\",\"mode\":\"delay\",\"delay\":8,\"path\":\"/ad_t.html\"}",
         1500, 60000, -4},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(site.ClearFaults("web"));
        if (!c.fault.empty()) {
            ASSERT_EQ(site.Post("/faults", c.fault), 200) << c.what;
        }
        const std::string file = dir.file("limited.html");
        ::DeleteFileA(file.c_str());
        DownloadLimits limits;
        limits.stepTimeoutMs = c.stepMs;
        limits.totalMs = c.totalMs;
        EXPECT_EQ(DownloadFile((site.WebBase() + "ad_t.html").c_str(), file.c_str(), limits), c.answer) << c.what;
        EXPECT_EQ(PathExists(file), c.answer == 0) << c.what;
        EXPECT_FALSE(PathExists(file + ".~download")) << c.what;
    }
}

TEST_F(DownloadFileTest, AReplyPastTheByteLimitIsRefusedAndLeavesNothing) {
    const std::string path = "/pcclient/DownLoadPic/skin0.zip";
    const std::string whole = dir.file("whole.zip");
    ASSERT_EQ(Get(site.WebBase() + path.substr(1), whole), 0);
    const unsigned long long size = ReadWholeFile(whole).size();
    ASSERT_GT(size, 16u);
    const std::string fault = "{\"party\":\"web\",\"path\":\"" + path + "\",";
    struct Case {
        const char* what;
        std::string fault;  // none: the pack as it is, its length announced
        unsigned long long maxBytes;
        int answer;
    } cases[] = {
        {"a length within the limit", "", size, 0},
        {"no length, a body within the limit", fault + "\"mode\":\"stream\"}", size, 0},
        {"no length, a body one byte past the limit", fault + "\"mode\":\"stream\"}", size - 1, -10},
        {"no length and no end", fault + "\"mode\":\"stream\",\"endless\":true}", size, -10},
        // The body would take minutes: only the announced length can end it at once.
        {"a length past the limit", fault + "\"mode\":\"trickle\",\"gap\":30,\"piece\":1}", size - 1, -10},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(site.ClearFaults("web"));
        if (!c.fault.empty()) {
            ASSERT_EQ(site.Post("/faults", c.fault), 200) << c.what;
        }
        const size_t trickles = site.LogRecords("web", "trickle_end").size();
        const std::string file = dir.file("limited.zip");
        ::DeleteFileA(file.c_str());
        DownloadLimits limits;
        limits.totalMs = 20000;
        limits.maxBytes = c.maxBytes;
        EXPECT_EQ(DownloadFile((site.WebBase() + path.substr(1)).c_str(), file.c_str(), limits), c.answer) << c.what;
        EXPECT_EQ(PathExists(file), c.answer == 0) << c.what;
        EXPECT_FALSE(PathExists(file + ".~download")) << c.what;
        if (c.answer == 0) {
            EXPECT_EQ(ReadWholeFile(file), ReadWholeFile(whole)) << c.what;
        }
        if (c.fault.find("trickle") != std::string::npos) {
            // Hung up on after the first byte: the body was never waited for.
            std::vector<Json::Value> ends;
            EXPECT_TRUE(PumpUntil([&] { return (ends = site.LogRecords("web", "trickle_end")).size() > trickles; }, 60000));
            if (ends.size() > trickles) {
                EXPECT_EQ(ends.back()["reason"].asString(), "client closed") << c.what;
                EXPECT_EQ(ends.back()["sent"].asInt(), 1) << c.what;
            }
        }
    }
}

TEST_F(DownloadFileTest, AnotherThreadCallsTheDownloadOff) {
    ASSERT_EQ(site.Post("/faults", "{\"party\":\"web\",\"mode\":\"trickle\",\"gap\":0.3,\"piece\":1,"
                                   "\"path\":\"/ad_t.html\"}"),
              200);
    const size_t asked = site.RequestsFor("web", "/ad_t.html").size();
    const std::string file = dir.file("called-off.html");
    std::atomic<bool> cancel{false};
    DownloadLimits limits;
    limits.cancel = &cancel;
    std::future<DownloadResult> answer = std::async(std::launch::async, [&] {
        return DownloadFile((site.WebBase() + "ad_t.html").c_str(), file.c_str(), limits);
    });
    // Called off once the site has the request and is sending.
    ASSERT_TRUE(PumpUntil([&] { return site.RequestsFor("web", "/ad_t.html").size() > asked; }, 60000));
    cancel = true;
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(answer.get(), -9);
    EXPECT_FALSE(PathExists(file));
    EXPECT_FALSE(PathExists(file + ".~download"));
}

TEST_F(DownloadFileTest, HttpsIsSpokenAndAnUntrustedCertificateRefused) {
    ASSERT_NE(site.WebHttpsPort(), 0);
    // The stand-in's certificate comes from a test CA no store trusts.
    const std::string file = dir.file("secure.html");
    const int before = static_cast<int>(site.RequestsFor("web", "/ad_t.html").size());
    EXPECT_EQ(Get(site.WebHttpsBase() + "ad_t.html", file), -4);
    EXPECT_FALSE(PathExists(file));
    EXPECT_EQ(static_cast<int>(site.RequestsFor("web", "/ad_t.html").size()), before);
}

}  // namespace
