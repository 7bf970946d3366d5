// The MD5 message digest (RFC 1321). The account service checks a contact
// download by a pin made of two MD5 digests of the password.
#pragma once

#include <afx/CString.h>

#include <cstddef>
#include <cstdint>

class MD5 {
public:
    MD5();

    // The initial state: nothing hashed, not finalized.
    void Init();
    // Hashes more bytes; a digest taken before no longer holds.
    void Update(const void* bytes, size_t length);
    void Update(const CString& text) { Update(text.GetString(), static_cast<size_t>(text.GetLength())); }
    // Pads and takes the digest once; later calls without an Update give the
    // same 16 bytes.
    const uint8_t* Digest();
    // The digest as 32 lower-case hexadecimal digits.
    CString ToString();

    // Two lower-case hexadecimal digits per byte, high half first.
    static CString BytesToHexString(const uint8_t* bytes, size_t count);

private:
    void Transform(const uint8_t block[64]);
    void Final();
    // 32-bit words to little-endian bytes and back.
    static void Encode(const uint32_t* input, uint8_t* output, size_t length);
    static void Decode(const uint8_t* input, uint32_t* output, size_t length);

    uint32_t state_[4];
    uint32_t count_[2];  // bits hashed, low word first
    uint8_t buffer_[64];
    uint8_t digest_[16];
    bool finalized_;
};
