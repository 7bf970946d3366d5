/*
 * Tests the config helpers that read and write ini keys in a file located through
 * GetConfigFilePath. It covers plain values, a scrambled form that stores each byte as two capital
 * letters under a numeric key, and a protected form for passwords that still reads values written
 * scrambled. Each test works on its own file, deleted before and after, so it starts with no file.
 * Reads fill a caller buffer of kConfigValueBufferSize bytes, which limits how much comes back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/ConfigFile.h"

namespace {

// config.ini lies beside the executable; each test uses a file of its own there.
class ConfigFileTest : public ::testing::Test {
protected:
    // The process id in the name keeps concurrent runs off each other's file, and deleting first
    // drops any file a crashed run left behind.
    void SetUp() override {
        name_ = "config-test-" + std::to_string(GetCurrentProcessId()) + ".ini";
        DeleteFileA(GetConfigFilePath(name_.c_str()));
    }
    void TearDown() override { DeleteFileA(GetConfigFilePath(name_.c_str())); }
    const char* file() const { return name_.c_str(); }
    // Reads the stored text as it is, without unscrambling, so tests can look at what actually
    // lies in the file.
    CString RawRead(const char* section, const char* key) {
        char buf[kConfigValueBufferSize];
        return ReadConfigValue(section, key, buf, file());
    }

    std::string name_;
};

// Each byte is (start + i*37) % 255 + 1, so it falls in 1..255 and is never zero; with start 3 the
// first two bytes are 4 and 41. The result is a C string of exactly n bytes, many of them above
// 127.
std::string Bytes(int n, int start) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((start + i * 37) % 255 + 1));
    return s;
}

}  // namespace

TEST_F(ConfigFileTest, ScrambledRoundTrip) {
    const std::string values[] = {
        "", "1", "0", "13800138000", "p@ss w0rd!", "张三的密码", Bytes(127, 3), Bytes(64, 200),
    };
    for (const std::string& v : values) {
        ASSERT_TRUE(WriteConfigValueScrambled("user_info", "pwd", v.c_str(), file()));
        char buf[kConfigValueBufferSize];
        const CString back = ReadConfigValueScrambled("user_info", "pwd", buf, file());
        EXPECT_EQ(v, back.str()) << "value of " << v.size() << " bytes";
        // The buffer holds the stored letters, not the plain text.
        EXPECT_EQ(2 * v.size(), std::strlen(buf));
    }
}

TEST_F(ConfigFileTest, ScrambledFormIsTwoCapitalsPerByte) {
    const CString plain("13800138000");
    const CString s = ScrambleText(plain, 0x1234);
    ASSERT_EQ(2 * plain.GetLength(), s.GetLength());
    for (int i = 0; i < s.GetLength(); ++i) {
        EXPECT_GE(s[i], 'A');
        EXPECT_LE(s[i], i % 2 == 0 ? 'J' : 'Z');
    }
    EXPECT_STREQ("13800138000", UnscrambleText(s, 0x1234));
    // The two keys differ only in their high byte, and that alone changes the decoded text.
    EXPECT_STRNE("13800138000", UnscrambleText(s, 0x2234));
    EXPECT_STREQ("", ScrambleText("", 0x1234));
}

TEST_F(ConfigFileTest, BytesThatBecomeZeroAreKept) {
    // With key K the first byte XOR high(K) is zero when the byte equals high(K).
    const unsigned short key = 0x4100;
    const CString plain("A1");
    const CString s = ScrambleText(plain, key);
    // With key 0x4100 the byte 'A' turns into a NUL, which would end a C string; it must come out
    // as the pair "AA" and decode back, so the value is not cut at that byte.
    EXPECT_STREQ("AA", s.Left(2));
    EXPECT_STREQ("A1", UnscrambleText(s, key));
}

TEST_F(ConfigFileTest, OddLengthIgnoresLastLetter) {
    const CString s = ScrambleText("abc", 0x7777);
    // "abc" scrambles to six letters, so a seventh letter is dropped, and five letters hold only
    // two full pairs, which decode to "ab".
    EXPECT_STREQ("abc", UnscrambleText(s + "Q", 0x7777));
    EXPECT_STREQ("ab", UnscrambleText(s.Left(5), 0x7777));
}

TEST_F(ConfigFileTest, LongValuesComeBackCut) {
    const std::string v = Bytes(128, 9);
    WriteConfigValueScrambled("user_info", "pwd", v.c_str(), file());
    char buf[kConfigValueBufferSize];
    // 128 bytes come back as the first 127, whose 254 letters are all that fit. A plain 300-byte
    // value likewise reads back as 254 characters.
    EXPECT_EQ(v.substr(0, 127), ReadConfigValueScrambled("user_info", "pwd", buf, file()).str());
    const std::string plain(300, 'x');
    WriteConfigValue("theme", "path", plain.c_str(), file());
    EXPECT_EQ(254, RawRead("theme", "path").GetLength());
}

TEST_F(ConfigFileTest, MissingFileSectionOrKeyReadsEmpty) {
    char buf[kConfigValueBufferSize];
    // A missing file, a missing section and a missing key all read as empty, whether the read is
    // plain, scrambled or protected.
    EXPECT_STREQ("", ReadConfigValueScrambled("state_config", "AutoLogin", buf, file()));
    WriteConfigValue("theme", "file", "skin1.ini", file());
    EXPECT_STREQ("", RawRead("state_config", "AutoLogin"));
    EXPECT_STREQ("", RawRead("theme", "path"));
    EXPECT_STREQ("skin1.ini", RawRead("theme", "file"));
    EXPECT_STREQ("", ReadConfigValueProtected("user_info", "pwd", file()));
}

TEST_F(ConfigFileTest, EmptyValueIsWrittenAndReadsEmpty) {
    WriteConfigValueScrambled("state_config", "LoginSuccessful", "", file());
    char buf[32] = {};
    // The default "<missing>" tells an absent key from one that is present with an empty value, so
    // reading "" shows the key was written.
    GetPrivateProfileStringA("state_config", "LoginSuccessful", "<missing>", buf, 32,
                             GetConfigFilePath(file()));
    EXPECT_STREQ("", buf);
}

TEST_F(ConfigFileTest, ScrambledKeyReadPlainShowsLetters) {
    WriteConfigValueScrambled("state_config", "AutoLogin", "1", file());
    const CString raw = RawRead("state_config", "AutoLogin");
    EXPECT_EQ(2, raw.GetLength());
    EXPECT_STRNE("1", raw);
    EXPECT_EQ(ScrambleText("1", 0).GetLength(), raw.GetLength());
}

TEST_F(ConfigFileTest, PasswordIsStoredProtected) {
    const char* password = "秘密pass123";
    ASSERT_TRUE(WriteConfigValueProtected("user_info", "pwd", password, file()));
    const CString raw = RawRead("user_info", "pwd");
    // Find returning 0 means the stored text starts with "dpapi:", and the plain password appears
    // nowhere in it.
    EXPECT_EQ(0, raw.Find("dpapi:"));
    EXPECT_EQ(-1, raw.Find("pass123"));
    EXPECT_TRUE(IsConfigValueProtected("user_info", "pwd", file()));
    EXPECT_STREQ(password, ReadConfigValueProtected("user_info", "pwd", file()));

    // A damaged blob is no password, never garbage.
    WriteConfigValue("user_info", "pwd", "dpapi:AAAA", file());
    EXPECT_STREQ("", ReadConfigValueProtected("user_info", "pwd", file()));
}

TEST_F(ConfigFileTest, OldScrambledPasswordIsStillRead) {
    WriteConfigValueScrambled("user_info", "pwd", "old-secret", file());
    EXPECT_FALSE(IsConfigValueProtected("user_info", "pwd", file()));
    // A value without that prefix counts as unprotected, and the protected read falls back to
    // unscrambling it.
    EXPECT_STREQ("old-secret", ReadConfigValueProtected("user_info", "pwd", file()));
}
