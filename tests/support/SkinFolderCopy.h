// A program folder of a test program's own for windows run in this process:
// a temporary folder holding a copy of the built default skin, made the
// current folder, where the program looks for its skins. Settings an earlier
// run left beside the test program are removed too, so a run starts as a
// first one. Going, it leaves the folder and removes it.
#pragma once

#include "TempDir.h"

#include <string>

class SkinFolderCopy {
public:
    explicit SkinFolderCopy(const char* hint);
    ~SkinFolderCopy();
    SkinFolderCopy(const SkinFolderCopy&) = delete;
    SkinFolderCopy& operator=(const SkinFolderCopy&) = delete;

    // The skin is there and the folder is the current one.
    bool Ok() const { return ok_; }
    // With its final backslash.
    const std::string& Path() const { return folder_.path(); }

private:
    TempDir folder_;
    bool ok_ = false;
};
