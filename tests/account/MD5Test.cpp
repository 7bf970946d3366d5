// MD5 against RFC 1321's own test suite, and the contact download's pin as
// the service checks it.
#include "AccountTestSupport.h"

#include "core/KNAccountRequests.h"
#include "base/MD5.h"

#include <gtest/gtest.h>

#include <string>

using namespace account_test;

TEST(MD5, GivesTheDigestsOfRfc1321) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // Each input is hashed twice, whole and in pieces, and both must give the same lowercase hex
    // text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        MD5 whole;
        whole.Update(c.input.data(), c.input.size());
        EXPECT_STREQ(c.digest, whole.ToString());
        // The same bytes in uneven pieces, across the 64-byte blocks.
        MD5 pieces;
        // Piece sizes run 1, 3, 7, 15, 31, 63 (step * 2 + 1), the last cut short by std::min: the
        // 80-byte input splits as 1+3+7+15+31+23, and its last piece, from 57 to 80, crosses the
        // 64-byte boundary; an empty input never enters the loop.
        for (size_t at = 0, step = 1; at < c.input.size(); at += step, step = step * 2 + 1) {
            pieces.Update(c.input.data() + at, std::min(step, c.input.size() - at));
        }
        EXPECT_STREQ(c.digest, pieces.ToString());
    }
}

TEST(MD5, TakesTheDigestOnceAndStartsAgainAfterInit) {
    MD5 md5;
    md5.Update("abc", 3);
    // Digest is read twice to show that a second call gives the same 16 bytes instead of finishing
    // the hash again; ToString then still agrees.
    const std::string first(reinterpret_cast<const char*>(md5.Digest()), 16);
    EXPECT_EQ(first, std::string(reinterpret_cast<const char*>(md5.Digest()), 16));
    EXPECT_STREQ("900150983cd24fb0d6963f7d28e17f72", md5.ToString());
    // Init clears the state, so "a" afterwards hashes as if it were alone.
    md5.Init();
    md5.Update("a", 1);
    EXPECT_STREQ("0cc175b9c0f1b6a831c399e269772661", md5.ToString());

    const uint8_t bytes[] = {0x00, 0x0f, 0xa0, 0xff};
    // Each byte becomes two lowercase hex digits, high nibble first, leading zeros kept; a length
    // of 0 gives an empty string.
    EXPECT_STREQ("000fa0ff", MD5::BytesToHexString(bytes, 4));
    EXPECT_STREQ("", MD5::BytesToHexString(bytes, 0));
}

TEST(MD5, ThePinIsTheDigestOfTheDigestAndTheServiceTakesIt) {
    EXPECT_STREQ("14e1b600b1fd579f47433b88e8d85291", KNAccountRequests::ContactPin("123456"));
    // A GBK password is hashed as its bytes.
    MD5 inner;
    inner.Update(CString("密码"));
    MD5 outer;
    outer.Update(inner.ToString());
    EXPECT_STREQ(outer.ToString(), KNAccountRequests::ContactPin("密码"));

    // Against the service, the demo password downloads eight contacts, while a wrong one fails and
    // leaves the list empty.
    ResetService();
    const KNAccountRequests requests(Client(), kDemo);
    ContactList contacts;
    EXPECT_TRUE(requests.DownloadContacts(kDemoPassword, &contacts));
    EXPECT_EQ(8u, contacts.size());
    ContactList refused;
    EXPECT_FALSE(requests.DownloadContacts("000000", &refused));  // "验证失败"
    EXPECT_TRUE(refused.empty());
}
