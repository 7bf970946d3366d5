// RC4 as the conference service speaks it: every message body, sent or
// received, is crypted with the keystream of a freshly keyed state, so the
// keyed state is kept once and each message works on a copy of it.
#pragma once

#include <cstdint>

struct Rc4State {
    unsigned char x;
    unsigned char y;
    int32_t m[256];
};

// Keys the state (both indices 0, then the key schedule).
void Rc4Setup(Rc4State* state, const unsigned char* key, int length);
// XORs the data with the state's keystream and advances the state.
void Rc4Crypt(Rc4State* state, unsigned char* data, int length);
// As Rc4Crypt on a copy of the state: the state stays as it was.
void Rc4CryptFresh(unsigned char* data, int length, const Rc4State* state);

// The state keyed with the conference key of the service settings.
extern Rc4State g_confCipher;
// Zeroes g_confCipher and keys it with the conference key.
void ConfCipherInit();
// Crypts one message body with a fresh copy of g_confCipher.
void ConfCipher(unsigned char* data, int length);
