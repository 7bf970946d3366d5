// Small files the tests write and read whole, and pictures made for them.
#pragma once

#include <windows.h>

#include <string>

// Writes a file whole; false when it could not.
bool WriteWholeFile(const std::string& path, const std::string& bytes);
// A file's bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
bool PathExists(const std::string& path);
// The bytes of a 24-bit bitmap file of one colour.
std::string SolidBitmapFile(int width, int height, COLORREF colour);
