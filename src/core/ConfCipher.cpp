/*
 * Keeps one RC4 state keyed with the conference key and crypts every message body with a copy of
 * it, so each body starts from the same keystream. ConfCipherInit keys a local state and swaps it
 * in under the lock. ConfCipher copies it out under that lock and crypts outside it. Rc4CryptFresh
 * does the same for a state the caller passes.
 */
#include "core/ConfCipher.h"

#include "core/ServiceSettings.h"

#include <cstring>
#include <mutex>

Rc4State g_confCipher{};

namespace {
// Keying replaces the state while a receive thread may be copying it.
std::mutex g_cipherLock;
}  // namespace

// A null pointer or a length of zero or less leaves the state untouched.
void Rc4Setup(Rc4State* state, const unsigned char* key, int length) {
    if (state == nullptr || key == nullptr || length <= 0) return;
    state->x = 0;
    state->y = 0;
    for (int i = 0; i < 256; ++i) state->m[i] = i;
    int j = 0;
    // k cycles through the key: a 3-byte key is read 0,1,2,0,1,… across all 256 swaps.
    for (int i = 0, k = 0; i < 256; ++i) {
        j = (j + state->m[i] + key[k]) & 0xFF;
        const int32_t t = state->m[i];
        state->m[i] = state->m[j];
        state->m[j] = t;
        if (++k >= length) k = 0;
    }
}

void Rc4Crypt(Rc4State* state, unsigned char* data, int length) {
    if (state == nullptr || data == nullptr || length <= 0) return;
    int x = state->x;
    int y = state->y;
    int32_t* m = state->m;
    for (int n = 0; n < length; ++n) {
        x = (x + 1) & 0xFF;
        const int32_t a = m[x];
        y = (y + a) & 0xFF;
        const int32_t b = m[y];
        m[x] = b;
        m[y] = a;
        // The keystream byte is the entry at the sum of the two swapped values, masked to 0..255.
        data[n] ^= static_cast<unsigned char>(m[(a + b) & 0xFF]);
    }
    // Storing the indices back lets a later call on the same state continue the keystream.
    state->x = static_cast<unsigned char>(x);
    state->y = static_cast<unsigned char>(y);
}

void Rc4CryptFresh(unsigned char* data, int length, const Rc4State* state) {
    if (state == nullptr || data == nullptr || length <= 0) return;
    Rc4State copy = *state;
    Rc4Crypt(&copy, data, length);
}

void ConfCipherInit() {
    Rc4State keyed{};
    const CString key = ServiceSettings::Get().conferenceKey;
    Rc4Setup(&keyed, reinterpret_cast<const unsigned char*>(key.GetString()), key.GetLength());
    std::lock_guard<std::mutex> hold(g_cipherLock);
    g_confCipher = keyed;
}

void ConfCipher(unsigned char* data, int length) {
    if (data == nullptr || length <= 0) return;
    // The copy is taken under the lock so that a concurrent ConfCipherInit cannot tear it.
    Rc4State copy;
    {
        std::lock_guard<std::mutex> hold(g_cipherLock);
        copy = g_confCipher;
    }
    Rc4Crypt(&copy, data, length);
}
