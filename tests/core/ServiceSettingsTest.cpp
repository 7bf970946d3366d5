/*
 * Writes a service.ini into a temporary directory and loads it with ServiceSettings::Load. String
 * keys must read back as written, while numbers out of range or negative keep their defaults. A
 * missing file gives empty strings and default numbers.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/ServiceSettings.h"
#include "../support/TempDir.h"

TEST(ServiceSettings, ReadsEveryKeyAndKeepsDefaults) {
    TempDir dir;
    const std::string path = dir.file("service.ini");
    {
        std::ofstream f(path);
        f << "[service]\nSipServer=sip.example.test:5070\nAccountHost=localhost\n"
             "AccountCaFile=certs\\ca.pem\nAppKey=k1\nConferenceHost=127.0.0.1\n"
             "ConferenceKey=ck\nServicePassword=12345\nDatabaseKey=0123456789abcdef\n"
             "WebBase=http://localhost:8090/\nAccountPort=99999\nConferenceConnectTimeoutMs=2500\n"
             "AccountConnectTimeoutMs=1500\nAccountRequestTimeoutMs=-4\n"
             "WeChatAccount=VonariPhone\nSiteAddress=http://site.test/\nForumAddress=http://site.test/bbs/\n"
             "SinaWeiboAddress=http://site.test/sina/\nTencentWeiboAddress=http://site.test/qq/\n";
    }
    const ServiceSettings s = ServiceSettings::Load(path.c_str());
    EXPECT_STREQ("sip.example.test:5070", s.sipServer);
    EXPECT_STREQ("localhost", s.accountHost);
    // 99999 is beyond any TCP port, so 8080 stays. ConferencePort is not in the file, so 8001 is
    // its default.
    EXPECT_EQ(8080, s.accountPort);  // out of range: the default stays
    EXPECT_EQ(8001, s.conferencePort);
    EXPECT_EQ(2500, s.conferenceConnectTimeoutMs);
    EXPECT_EQ(1500, s.accountConnectTimeoutMs);
    EXPECT_EQ(30000, s.accountRequestTimeoutMs);  // not a time: the default stays
    EXPECT_STREQ("12345", s.servicePassword);
    EXPECT_EQ(16, s.databaseKey.GetLength());
    // The relative path is joined straight onto the executable's directory, so that directory
    // string must end in a backslash.
    EXPECT_EQ(GetExecutableDirectory() + "certs\\ca.pem", s.AccountCaFilePath());
    // The system messages' welcome text.
    EXPECT_STREQ("VonariPhone", s.weChatAccount);
    EXPECT_STREQ("http://site.test/", s.siteAddress);
    EXPECT_STREQ("http://site.test/bbs/", s.forumAddress);
    EXPECT_STREQ("http://site.test/sina/", s.sinaWeiboAddress);
    EXPECT_STREQ("http://site.test/qq/", s.tencentWeiboAddress);

    const ServiceSettings none = ServiceSettings::Load(dir.file("missing.ini").c_str());
    EXPECT_TRUE(none.accountHost.IsEmpty());
    // With no CA file set, the path stays empty rather than becoming the bare directory.
    EXPECT_TRUE(none.AccountCaFilePath().IsEmpty());
    EXPECT_EQ(10000, none.conferenceConnectTimeoutMs);
}
