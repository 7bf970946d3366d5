// A temporary folder for one test, removed with everything in it.
#pragma once

#include <string>

class TempDir {
public:
    // The name may hold GBK text, so tests can use Chinese folder names.
    explicit TempDir(const char* hint = "vonari");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder with its final backslash.
    const std::string& path() const { return path_; }
    std::string file(const char* name) const { return path_ + name; }

private:
    std::string path_;
};
