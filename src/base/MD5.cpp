/*
 * Computes MD5 over 64-byte blocks: Update fills a buffer and runs Transform on each full block
 * while keeping a 64-bit bit count in two words, and Digest runs Final once to pad, append that
 * count and write the state out as 16 little-endian bytes.
 */
#include "base/MD5.h"

#include <cstring>

namespace {

// floor(2^32 * |sin(i + 1)|), i = 0..63.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee,
    0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be,
    0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa,
    0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c,
    0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05,
    0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039,
    0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1,
    0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Left rotations of each round's four steps.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n comes from kShift, 4 to 23, so the right shift by 32 - n stays below 32.
inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

MD5::MD5() { Init(); }

void MD5::Init() {
    // The RFC's initial chaining words.
    state_[0] = 0x67452301;
    state_[1] = 0xefcdab89;
    state_[2] = 0x98badcfe;
    state_[3] = 0x10325476;
    count_[0] = count_[1] = 0;
    std::memset(buffer_, 0, sizeof buffer_);
    std::memset(digest_, 0, sizeof digest_);
    finalized_ = false;
}

void MD5::Update(const void* bytes, size_t length) {
    finalized_ = false;
    const uint8_t* input = static_cast<const uint8_t*>(bytes);
    // Bytes already waiting in the buffer: with 70 bytes hashed, 560 bits give index 6.
    size_t index = (count_[0] >> 3) & 0x3F;
    const uint64_t bits = static_cast<uint64_t>(length) << 3;
    const uint32_t low = count_[0] + static_cast<uint32_t>(bits);
    // A carry out of the low word goes to the high one; the part of a length above 32 bits is
    // added next.
    if (low < count_[0]) ++count_[1];
    count_[0] = low;
    count_[1] += static_cast<uint32_t>(bits >> 32);

    const size_t partLength = 64 - index;
    size_t i = 0;
    if (length >= partLength) {
        std::memcpy(&buffer_[index], input, partLength);
        Transform(buffer_);
        // With index 6 and 130 new bytes, 58 complete the buffer, one block is hashed straight
        // from input at 58 to 121, and 8 bytes are left over.
        for (i = partLength; i + 63 < length; i += 64) Transform(&input[i]);
        index = 0;
    }
    // Fewer than 64 bytes remain; they wait for the next Update or Final.
    if (length > i) std::memcpy(&buffer_[index], &input[i], length - i);
}

const uint8_t* MD5::Digest() {
    if (!finalized_) {
        Final();
        // Set after Final, because Final's own Update calls clear the flag.
        finalized_ = true;
    }
    return digest_;
}

CString MD5::ToString() { return BytesToHexString(Digest(), sizeof digest_); }

CString MD5::BytesToHexString(const uint8_t* bytes, size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    CString text;
    for (size_t i = 0; i < count; ++i) {
        // High half first: byte 0xa5 gives "a5".
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

void MD5::Final() {
    static const uint8_t kPadding[64] = {0x80};
    uint8_t bits[8];
    // The count is captured before padding, since the padding Updates add to it.
    Encode(count_, bits, 8);
    // Pad to 56 bytes modulo 64, then the length before padding.
    const size_t index = (count_[0] >> 3) & 0x3F;
    // Index 50 pads 6 bytes to reach 56; index 60 pads 60 bytes to 120, which is 56 of the next
    // block, leaving 8 bytes for the length.
    const size_t padLength = index < 56 ? 56 - index : 120 - index;
    Update(kPadding, padLength);
    Update(bits, 8);
    Encode(state_, digest_, 16);
}

void MD5::Transform(const uint8_t block[64]) {
    uint32_t x[16];
    Decode(block, x, 64);
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        uint32_t f;
        int g;
        // Each round has its own mixing function f and word order g: round 0 reads words in order,
        // round 1 from word 1 in steps of 5, round 2 from 5 in steps of 3, round 3 from 0 in steps
        // of 7.
        switch (round) {
        case 0: f = (b & c) | (~b & d); g = i; break;
        case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
        }
        const uint32_t rotated = RotateLeft(a + f + x[g] + kSine[i], kShift[round][i % 4]);
        // The words rotate so that the new value lands in b.
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    // The message words may hold a password.
    std::memset(x, 0, sizeof x);
}

void MD5::Encode(const uint32_t* input, uint8_t* output, size_t length) {
    // length counts output bytes: 16 take four words, 8 take both count words.
    for (size_t i = 0, j = 0; j < length; ++i, j += 4) {
        output[j] = static_cast<uint8_t>(input[i] & 0xFF);
        output[j + 1] = static_cast<uint8_t>((input[i] >> 8) & 0xFF);
        output[j + 2] = static_cast<uint8_t>((input[i] >> 16) & 0xFF);
        output[j + 3] = static_cast<uint8_t>((input[i] >> 24) & 0xFF);
    }
}

void MD5::Decode(const uint8_t* input, uint32_t* output, size_t length) {
    for (size_t i = 0, j = 0; j < length; ++i, j += 4) {
        output[i] = static_cast<uint32_t>(input[j]) | (static_cast<uint32_t>(input[j + 1]) << 8) |
                    (static_cast<uint32_t>(input[j + 2]) << 16) |
                    (static_cast<uint32_t>(input[j + 3]) << 24);
    }
}
