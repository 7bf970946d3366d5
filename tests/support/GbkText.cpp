/*
 * Converts GBK bytes to UTF-8 by way of UTF-16, using the system's code-page conversions. A null
 * pointer counts as empty text.
 */
#include "GbkText.h"

#include <windows.h>

std::string Utf8(const std::string& gbk) {
    if (gbk.empty()) return gbk;
    // Each conversion runs twice: the first call, with no buffer, only measures the output, and
    // the second fills a string of exactly that size.
    const int wide = ::MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(wide), L'\0');
    ::MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), &w[0], wide);
    const int narrow = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(narrow), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, &out[0], narrow, nullptr, nullptr);
    return out;
}

std::string Utf8(const char* gbk) { return Utf8(std::string(gbk != nullptr ? gbk : "")); }
