// The day's sign-ins left, kept in config.ini beside the program's own keys.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/ConfigFile.h"
#include "core/SignInCounts.h"

namespace {

class SignInCountsTest : public ::testing::Test {
protected:
    // The process id in the name keeps concurrent runs apart, and deleting first drops a file left
    // by a crashed run.
    void SetUp() override {
        name_ = "signins-test-" + std::to_string(GetCurrentProcessId()) + ".ini";
        DeleteFileA(GetConfigFilePath(name_.c_str()));
    }
    void TearDown() override { DeleteFileA(GetConfigFilePath(name_.c_str())); }
    const char* file() const { return name_.c_str(); }
    // Reads the whole file as bytes so tests can search its raw text for what must not appear
    // there.
    std::string FileText() const {
        std::ifstream in(GetConfigFilePath(file()).GetString(), std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

    std::string name_;
};

}  // namespace

TEST_F(SignInCountsTest, ACountIsReadBackForItsAccountAndDayOnly) {
    const SignInCounts counts(file());
    counts.Write("13800138000", 20261216, 2);
    counts.Write("13900139000", 20261216, 0);
    // Only the exact account and day that were written read back. Another day, another account or
    // an empty account reads -1, and a count of 0 is kept apart from no count.
    const struct {
        const char* account;
        int day;
        int expected;
    } cases[] = {
        {"13800138000", 20261216, 2},  {"13900139000", 20261216, 0}, {"13800138000", 20261217, -1},
        {"13800138000", 20261215, -1}, {"13700137000", 20261216, -1}, {"", 20261216, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, counts.Read(c.account, c.day)) << c.account << " " << c.day;
    }
    // The next value replaces the last; a forgotten one, or one written as
    // unknown, reads as none.
    counts.Write("13800138000", 20261216, 1);
    EXPECT_EQ(1, counts.Read("13800138000", 20261216));
    // Forget drops the account's count, so the same day then reads -1.
    counts.Forget("13800138000");
    EXPECT_EQ(-1, counts.Read("13800138000", 20261216));
    // Writing -1 stores no usable count, so it reads back as none.
    counts.Write("13900139000", 20261216, -1);
    EXPECT_EQ(-1, counts.Read("13900139000", 20261216));
}

TEST_F(SignInCountsTest, TheProgramsOwnKeysStayAsTheyWereAndNoAccountShowsInTheFile) {
    WriteConfigValueScrambled("user_info", "user", "13800138000", file());
    WriteConfigValueScrambled("state_config", "LoginSuccessful", "1", file());
    WriteConfigValue("theme", "path", "Skins\\Default\\skin1\\", file());
    const SignInCounts counts(file());
    // Writes counts for two accounts and forgets one, so both Write and Forget run among the
    // program's other keys.
    counts.Write("13800138000", 20261216, 2);
    counts.Write("13900139000", 20261216, 1);
    counts.Forget("13900139000");

    char buffer[kConfigValueBufferSize] = {};
    EXPECT_STREQ("13800138000", ReadConfigValueScrambled("user_info", "user", buffer, file()));
    EXPECT_STREQ("1", ReadConfigValueScrambled("state_config", "LoginSuccessful", buffer, file()));
    EXPECT_STREQ("Skins\\Default\\skin1\\", ReadConfigValue("theme", "path", buffer, file()));
    const std::string text = FileText();
    // The counts live in a [sign_in] section, yet neither the account number nor the day shows in
    // plain text, so both key and value are stored in some other form.
    EXPECT_NE(std::string::npos, text.find("[sign_in]")) << text;
    EXPECT_EQ(std::string::npos, text.find("13800138000")) << text;
    EXPECT_EQ(std::string::npos, text.find("20261216")) << text;
}

TEST_F(SignInCountsTest, AValueNotWrittenByTheProgramIsNoCount) {
    const SignInCounts counts(file());
    counts.Write("13800138000", 20261216, 2);
    // The key the program wrote, its value replaced by hand.
    char names[512] = {};
    ::GetPrivateProfileStringA(SignInCounts::kSection, nullptr, "", names, sizeof names, GetConfigFilePath(file()));
    const std::string key = names;
    ASSERT_FALSE(key.empty());
    // Each value must be rejected: letters after the count, no count, a day that is not a number,
    // a negative count, and an empty value.
    for (const char* value : {"20261216:2x", "20261216", "x:2", "20261216:-3", ""}) {
        WriteConfigValueScrambled(SignInCounts::kSection, key.c_str(), value, file());
        EXPECT_EQ(-1, counts.Read("13800138000", 20261216)) << value;
    }
    // A plain value, as if edited by hand, unscrambles to nothing readable.
    WriteConfigValue(SignInCounts::kSection, key.c_str(), "20261216:2", file());
    EXPECT_EQ(-1, counts.Read("13800138000", 20261216));
}
