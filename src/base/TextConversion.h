// GBK (the ANSI code page) to UTF-8 and back: SQLite and the account web
// service speak UTF-8, the program GBK.
#pragma once

#include <afx/CString.h>

#include <string>

// The text in UTF-8; stops at the first zero character.
std::string AnsiToUtf8(const CString& text);
// The UTF-8 text in the ANSI code page; stops at the first zero character.
std::string Utf8ToAnsi(const CString& text);
std::string Utf8ToAnsi(const char* text, int length = -1);
