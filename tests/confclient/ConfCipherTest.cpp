// RC4 of the conference protocol: the standard cipher, and a keystream that
// starts afresh for every message.
#include "core/ConfCipher.h"
#include "core/ServiceSettings.h"

#include "ConfClientTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Keys a new state and runs one pass over a copy of data. The pass XORs the keystream into the
// bytes, so a second pass with the same key gives the input back, which KnownVectorsBothWays
// relies on.
std::string Crypt(const std::string& key, std::string data) {
    Rc4State state{};
    Rc4Setup(&state, reinterpret_cast<const unsigned char*>(key.data()), static_cast<int>(key.size()));
    Rc4Crypt(&state, reinterpret_cast<unsigned char*>(&data[0]), static_cast<int>(data.size()));
    return data;
}

// Gives a writable pointer into the string's own buffer for the in-place cipher calls, so the
// string must stay alive and keep its size while the pointer is used.
unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(&s[0]); }

}  // namespace

TEST(ConfCipher, KnownVectorsBothWays) {
    const struct {
        const char* key;
        const char* plain;
        const char* cipherHex;
    } cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
    };
    // Each case checks encryption against the expected hex, then checks that a second pass with
    // the same key turns the ciphertext back into the plain text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string cipher = Crypt(c.key, c.plain);
        EXPECT_EQ(c.cipherHex, Hex(cipher));
        EXPECT_EQ(c.plain, Crypt(c.key, cipher));
    }
}

TEST(ConfCipher, FreshCryptKeepsTheStateAndPlainCryptAdvancesIt) {
    Rc4State state{};
    const std::string key = "VONARIC2024";
    Rc4Setup(&state, reinterpret_cast<const unsigned char*>(key.data()), static_cast<int>(key.size()));
    // The state right after keying, kept so the memcmp checks below can show whether a later call
    // changed the state.
    const Rc4State keyed = state;

    std::string a(40, 'x');
    std::string b(40, 'x');
    // Both fresh calls start from the keyed state, so equal inputs give equal outputs, and the
    // state stays as keyed.
    Rc4CryptFresh(Bytes(a), 40, &state);
    Rc4CryptFresh(Bytes(b), 40, &state);
    EXPECT_EQ(a, b);
    EXPECT_EQ(0, std::memcmp(&keyed, &state, sizeof state));

    // One stream in two pieces is the same as in one piece.
    std::string whole(40, 'x');
    std::string pieces(40, 'x');
    // Rc4Crypt advances the state as it goes: 15 bytes and then 25 bytes match one 40-byte call,
    // and both match the fresh output because each starts at the keystream's first byte.
    Rc4Crypt(&state, Bytes(whole), 40);
    Rc4State again = keyed;
    Rc4Crypt(&again, Bytes(pieces), 15);
    Rc4Crypt(&again, Bytes(pieces) + 15, 25);
    EXPECT_EQ(whole, pieces);
    EXPECT_EQ(a, whole);
    EXPECT_NE(0, std::memcmp(&keyed, &state, sizeof state));

    // Missing pointers and empty lengths do nothing.
    std::string untouched = "abc";
    Rc4Crypt(nullptr, Bytes(untouched), 3);
    Rc4Crypt(&state, Bytes(untouched), 0);
    Rc4CryptFresh(Bytes(untouched), 3, nullptr);
    Rc4Setup(&state, nullptr, 5);
    ConfCipher(Bytes(untouched), 0);
    ConfCipher(nullptr, 3);
    EXPECT_EQ("abc", untouched);
}

TEST(ConfCipher, UsesTheConferenceKeyOfTheSettings) {
    ServiceSettings settings = ServiceSettings::Get();
    settings.conferenceKey = "ABCDEFG1234";
    ServiceSettings::Set(settings);
    // Reads the conference key from the settings just stored, so Set has to come before this call.
    ConfCipherInit();
    std::string body = "0123456789";
    ConfCipher(Bytes(body), static_cast<int>(body.size()));
    EXPECT_EQ(Crypt("ABCDEFG1234", "0123456789"), body);
    // A second call restores the body, so each call starts the keystream anew instead of
    // continuing where the last call stopped.
    ConfCipher(Bytes(body), static_cast<int>(body.size()));
    EXPECT_EQ("0123456789", body);
}
