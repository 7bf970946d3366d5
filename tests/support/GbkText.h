// The probe speaks UTF-8; the program's texts, and the tests' own, are GBK.
#pragma once

#include <string>

std::string Utf8(const std::string& gbk);
std::string Utf8(const char* gbk);
