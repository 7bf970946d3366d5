/*
 * Reads and writes values of an ini file beside the executable in three forms: plain, scrambled,
 * and protected for the current user. Scrambling turns each byte into two capital letters under a
 * running 16-bit key, so the stored text stays plain letters, and unscrambling walks the same key
 * sequence. A protected value is the marker followed by the blob from ProtectForCurrentUser.
 * ReadConfigValueProtected falls back to unscrambling when that marker is absent.
 */
#include "core/ConfigFile.h"

#include "core/ProtectedData.h"

#include <vector>

namespace {

// The scrambler's fixed constants: every build that reads the same config.ini
// must keep them.
constexpr unsigned short kScrambleKey = 0x6B2D;
constexpr unsigned short kScrambleStep = 0x3A91;

constexpr char kProtectedMarker[] = "dpapi:";
constexpr int kProtectedBufferSize = 4096;

unsigned char HighByte(unsigned short key) { return static_cast<unsigned char>(key >> 8); }

}  // namespace

// The path is the executable's directory up to and including its last backslash, followed by the
// file name: "C:\app\x.exe" with "config.ini" gives "C:\app\config.ini".
CString GetConfigFilePath(const char* fileName) {
    char path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, 255);
    CString full(path, n < 255 ? static_cast<int>(n) : 255);
    const int slash = full.ReverseFind('\\');
    full = full.Left(slash + 1);
    full += fileName;
    return full;
}

CString ReadConfigValue(const char* section, const char* key, char* buffer,
                        const char* fileName) {
    const CString path = GetConfigFilePath(fileName);
    // A missing key has no default and reads as an empty string. The caller's buffer must hold
    // kConfigValueBufferSize bytes.
    GetPrivateProfileStringA(section, key, nullptr, buffer, kConfigValueBufferSize, path);
    return CString(buffer);
}

BOOL WriteConfigValue(const char* section, const char* key, const char* value,
                      const char* fileName) {
    const CString path = GetConfigFilePath(fileName);
    return WritePrivateProfileStringA(section, key, value, path);
}

// Each byte is XORed with the key's high byte, then the key advances by that result plus the step,
// so every output depends on all earlier bytes. A result of 200 becomes 'A'+7 and 'A'+18, "HS".
// The output is twice the input's length.
CString ScrambleText(CString text, unsigned short startKey) {
    unsigned short key = startKey;
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const unsigned char b =
            static_cast<unsigned char>(static_cast<unsigned char>(text[i]) ^ HighByte(key));
        key = static_cast<unsigned short>(key + b + kScrambleStep);
        out += static_cast<char>('A' + b / 26);
        out += static_cast<char>('A' + b % 26);
    }
    return out;
}

// "HS" gives 7*26+18 = 200. The key advances by that scrambled byte, as it did when scrambling, so
// both sides stay in step. A trailing odd letter is ignored.
CString UnscrambleText(CString text, unsigned short startKey) {
    unsigned short key = startKey;
    CString out;
    for (int k = 0; k < text.GetLength() / 2; ++k) {
        const unsigned first = static_cast<unsigned char>(text[2 * k]);
        const unsigned second = static_cast<unsigned char>(text[2 * k + 1]);
        const unsigned char c = static_cast<unsigned char>((first - 'A') * 26 + (second - 'A'));
        out += static_cast<char>(c ^ HighByte(key));
        key = static_cast<unsigned short>(key + c + kScrambleStep);
    }
    return out;
}

BOOL WriteConfigValueScrambled(const char* section, const char* key, const char* value,
                               const char* fileName) {
    const CString scrambled = ScrambleText(CString(value), kScrambleKey);
    return WriteConfigValue(section, key, scrambled, fileName);
}

CString ReadConfigValueScrambled(const char* section, const char* key, char* buffer,
                                 const char* fileName) {
    const CString raw = ReadConfigValue(section, key, buffer, fileName);
    return UnscrambleText(raw, kScrambleKey);
}

BOOL WriteConfigValueProtected(const char* section, const char* key, const char* value,
                               const char* fileName) {
    CString blob;
    if (!ProtectForCurrentUser(CString(value), blob)) return FALSE;
    return WriteConfigValue(section, key, CString(kProtectedMarker) + blob, fileName);
}

namespace {

CString ReadRaw(const char* section, const char* key, const char* fileName) {
    // The buffer is larger than kConfigValueBufferSize because the marker and the encoded blob
    // make the value longer.
    std::vector<char> buf(kProtectedBufferSize);
    GetPrivateProfileStringA(section, key, nullptr, buf.data(), kProtectedBufferSize,
                             GetConfigFilePath(fileName));
    return CString(buf.data());
}

}  // namespace

bool IsConfigValueProtected(const char* section, const char* key, const char* fileName) {
    return ReadRaw(section, key, fileName).Find(kProtectedMarker) == 0;
}

CString ReadConfigValueProtected(const char* section, const char* key, const char* fileName) {
    const CString raw = ReadRaw(section, key, fileName);
    // sizeof counts the terminator, so one is taken off.
    const int markerLength = static_cast<int>(sizeof(kProtectedMarker) - 1);
    if (raw.Left(markerLength) == kProtectedMarker) {
        CString plain;
        // A blob of another user or machine reads as no password.
        if (!UnprotectForCurrentUser(raw.Mid(markerLength), plain)) return CString();
        return plain;
    }
    // The older form: scrambled, and cut as the scrambled readers cut it.
    return UnscrambleText(raw.Left(kConfigValueBufferSize - 1), kScrambleKey);
}
