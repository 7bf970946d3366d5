/*
 * Converts text between the ANSI code page and UTF-8 by way of UTF-16: each direction measures,
 * converts to wide characters, cuts at the first zero, measures again and converts out. Null,
 * empty or unconvertible input gives an empty string.
 */
#include "core/TextConversion.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

std::string Recode(const char* text, int length, UINT from, UINT to) {
    if (!text || length <= 0) return std::string();
    // With no buffer the call only returns the wide length needed; 0 means the input could not be
    // converted.
    const int wideLength = MultiByteToWideChar(from, 0, text, length, nullptr, 0);
    if (wideLength <= 0) return std::string();
    std::vector<wchar_t> wide(static_cast<size_t>(wideLength));
    MultiByteToWideChar(from, 0, text, length, wide.data(), wideLength);
    // Up to the first zero character, as a zero-terminated text would be.
    int used = 0;
    while (used < wideLength && wide[used] != L'\0') ++used;
    // Input "ab\0cd" of length 5 keeps two characters; a text that starts with a zero gives an
    // empty result.
    if (used == 0) return std::string();
    const int outLength = WideCharToMultiByte(to, 0, wide.data(), used, nullptr, 0, nullptr,
                                              nullptr);
    if (outLength <= 0) return std::string();
    std::string out(static_cast<size_t>(outLength), '\0');
    WideCharToMultiByte(to, 0, wide.data(), used, &out[0], outLength, nullptr, nullptr);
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
    // A negative length means the text ends at its zero: "abc" with -1 is read with length 3.
    if (length < 0) length = static_cast<int>(std::strlen(text));
    return Recode(text, length, CP_UTF8, CP_ACP);
}
