/*
 * Encrypts and decrypts short texts with the Windows current-user data protection API, and stores
 * the binary blob as base64 so it fits on an ini line. Protect encrypts and then encodes;
 * Unprotect decodes and then decrypts. Both pass the same fixed entropy, so a blob made here needs
 * that entropy to open.
 */
#include "core/ProtectedData.h"

#include <wincrypt.h>

#include <memory>
#include <string>

namespace {

constexpr char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Optional entropy ties the blob to this program, not just to the user.
constexpr char kEntropy[] = "Vonari config.ini";

struct LocalFreeDeleter {
    void operator()(void* p) const { LocalFree(p); }
};

}  // namespace

// Three input bytes make four symbols, and a short last group is padded with "=". For example,
// "Man" gives "TWFu" and the single byte "M" gives "TQ==".
CString Base64Encode(const unsigned char* data, size_t size) {
    CString out;
    for (size_t i = 0; i < size; i += 3) {
        const unsigned v = (data[i] << 16) | (i + 1 < size ? data[i + 1] << 8 : 0) |
                           (i + 2 < size ? data[i + 2] : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < size ? kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < size ? kAlphabet[v & 63] : '=';
    }
    return out;
}

bool Base64Decode(const CString& text, std::string& out) {
    out.clear();
    unsigned v = 0;
    int bits = 0;
    int pad = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c == '=') {
            ++pad;
            continue;
        }
        if (pad > 0) return false;
        // strchr would find the string terminator for a zero byte, so '\0' is rejected first.
        const char* p = c != '\0' ? strchr(kAlphabet, c) : nullptr;
        if (p == nullptr) return false;
        // v only grows to the left. bits counts the bits not yet written out, and the byte taken
        // is the eight bits just above them, so older high bits never matter.
        v = (v << 6) | static_cast<unsigned>(p - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((v >> bits) & 0xFF));
        }
    }
    // Padding is optional: "TQ" decodes to "M" just like "TQ==", and the four spare bits are
    // dropped. A lone symbol in the last group, or more than two "=", is refused.
    return (text.GetLength() - pad) % 4 != 1 && pad <= 2;
}

bool ProtectForCurrentUser(const CString& plain, CString& base64Blob) {
    DATA_BLOB in{static_cast<DWORD>(plain.GetLength()),
                 reinterpret_cast<BYTE*>(const_cast<char*>(plain.GetString()))};
    DATA_BLOB entropy{static_cast<DWORD>(sizeof(kEntropy) - 1),
                      reinterpret_cast<BYTE*>(const_cast<char*>(kEntropy))};
    DATA_BLOB out{};
    // CRYPTPROTECT_UI_FORBIDDEN makes the call fail rather than show a prompt. The entropy length
    // leaves out the string terminator.
    if (!CryptProtectData(&in, L"", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out)) {
        return false;
    }
    // The output buffer belongs to the caller. It is encoded first and then released with
    // LocalFree when owned goes out of scope.
    std::unique_ptr<BYTE, LocalFreeDeleter> owned(out.pbData);
    base64Blob = Base64Encode(out.pbData, out.cbData);
    return true;
}

bool UnprotectForCurrentUser(const CString& base64Blob, CString& plain) {
    std::string blob;
    // An empty decoded blob is refused before it reaches the API.
    if (!Base64Decode(base64Blob, blob) || blob.empty()) return false;
    DATA_BLOB in{static_cast<DWORD>(blob.size()), reinterpret_cast<BYTE*>(&blob[0])};
    DATA_BLOB entropy{static_cast<DWORD>(sizeof(kEntropy) - 1),
                      reinterpret_cast<BYTE*>(const_cast<char*>(kEntropy))};
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr,
                            CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        return false;
    }
    std::unique_ptr<BYTE, LocalFreeDeleter> owned(out.pbData);
    plain = CString(reinterpret_cast<const char*>(out.pbData), static_cast<int>(out.cbData));
    return true;
}
