#include "base/TextConversion.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

bool IsAscii(const char* text, int length) {
    for (int i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    }
    return true;
}

// Each conversion runs once into buffers of the largest size it can need:
// every byte gives at most one UTF-16 unit, and every unit at most three bytes
// of UTF-8 (two of GBK). Names and numbers are converted by the thousand when
// a contact list is read.
std::string Recode(const char* text, int length, UINT from, UINT to) {
    if (!text || length <= 0) return std::string();
    // Up to the first zero character, as a zero-terminated text would be.
    const void* zero = std::memchr(text, 0, static_cast<size_t>(length));
    if (zero) length = static_cast<int>(static_cast<const char*>(zero) - text);
    if (length == 0) return std::string();
    // ASCII reads the same in GBK and UTF-8.
    if (IsAscii(text, length)) return std::string(text, static_cast<size_t>(length));

    wchar_t small[256];
    std::vector<wchar_t> large;
    wchar_t* wide = small;
    if (length > static_cast<int>(sizeof small / sizeof *small)) {
        large.resize(static_cast<size_t>(length));
        wide = large.data();
    }
    const int units = MultiByteToWideChar(from, 0, text, length, wide, length);
    if (units <= 0) return std::string();
    std::string out(static_cast<size_t>(units) * 3, '\0');
    const int bytes = WideCharToMultiByte(to, 0, wide, units, &out[0],
                                          static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(bytes > 0 ? static_cast<size_t>(bytes) : 0);
    return out;
}

}  // namespace

std::string AnsiToUtf8(const CString& text) {
    return Recode(text.GetString(), text.GetLength(), CP_ACP, CP_UTF8);
}

std::string Utf8ToAnsi(const CString& text) {
    return Recode(text.GetString(), text.GetLength(), CP_UTF8, CP_ACP);
}

std::string Utf8ToAnsi(const char* text, int length) {
    if (!text) return std::string();
    if (length < 0) length = static_cast<int>(std::strlen(text));
    return Recode(text, length, CP_UTF8, CP_ACP);
}
