/*
 * Tests the path helpers and the GBK/UTF-8 conversion against real folders in a temporary
 * directory. The existence checks must tell files from folders. Folder creation must make only
 * those components that a separator follows. The directory part of a path is extracted, and text
 * must survive a round trip through both conversions. Several cases use a character whose GBK
 * trail byte equals a backslash, so each helper must step through a path by multibyte character
 * rather than by single byte.
 */
#include "core/FileHelpers.h"
#include "base/TextConversion.h"

#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(FileHelpersTest, ExistsTellsFilesFromFolders) {
    TempDir dir;
    const std::string file = dir.file("a.db");
    // The temporary ofstream is flushed and closed at the end of this statement, so the one-byte
    // file exists before the checks run.
    std::ofstream(file) << "x";
    EXPECT_TRUE(FileExists(file.c_str()));
    EXPECT_FALSE(DirectoryExists(file.c_str()));
    EXPECT_TRUE(DirectoryExists(dir.path().c_str()));
    EXPECT_FALSE(FileExists(dir.path().c_str()));
    EXPECT_FALSE(FileExists(dir.file("missing").c_str()));
    EXPECT_FALSE(DirectoryExists(dir.file("missing").c_str()));
    // Null and empty paths go through every helper: each predicate and the creator give false, and
    // the directory part is empty.
    for (const char* nothing : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_FALSE(FileExists(nothing));
        EXPECT_FALSE(DirectoryExists(nothing));
        EXPECT_FALSE(CreateDirectories(nothing));
        EXPECT_EQ(GetDirectoryPart(nothing), "");
    }
}

TEST(FileHelpersTest, CreatesEachFolderThatASeparatorFollows) {
    TempDir dir;
    // Forward and back slashes both count as separators, and the trailing one makes x a folder as
    // well.
    EXPECT_TRUE(CreateDirectories((dir.path() + "local\\contact/x\\").c_str()));
    EXPECT_TRUE(DirectoryExists((dir.path() + "local\\contact\\x").c_str()));
    // The last component without a separator is a file name.
    EXPECT_TRUE(CreateDirectories((dir.path() + "a\\b\\c.db").c_str()));
    EXPECT_TRUE(DirectoryExists((dir.path() + "a\\b").c_str()));
    EXPECT_FALSE(DirectoryExists((dir.path() + "a\\b\\c.db").c_str()));
    // Existing folders are no failure.
    EXPECT_TRUE(CreateDirectories((dir.path() + "a\\b\\").c_str()));
}

TEST(FileHelpersTest, ChineseFoldersWhoseTrailByteIsABackslash) {
    // 礬 is B5 5C in GBK: its second byte must not split the path.
    TempDir dir("数据礬");
    const std::string nested = dir.path() + "礬\\联系人\\";
    EXPECT_TRUE(CreateDirectories(nested.c_str()));
    EXPECT_TRUE(DirectoryExists((dir.path() + "礬\\联系人").c_str()));
    // Nothing else was made on the way, such as a folder named by the lead byte.
    std::vector<std::string> names;
    // Lists the top level of the temporary folder with the ANSI API, so the names come back in the
    // same code page the paths were built in. The only entry may be the whole character.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir.path() + "*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
        if (std::string(found.cFileName) != "." && std::string(found.cFileName) != "..") {
            names.push_back(found.cFileName);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    EXPECT_EQ(names, std::vector<std::string>{"礬"});
}

TEST(FileHelpersTest, DirectoryPart) {
    const struct {
        const char* path;
        const char* directory;
    } cases[] = {
        {"C:\\a\\b.db", "C:\\a\\"},
        {"C:/a/b/", "C:/a/b/"},
        {"local\\contact\\.db", "local\\contact\\"},
        {"mixed/a\\b", "mixed/a\\"},
        {"b.db", "b.db"},
        {"C:\\x\\礬", "C:\\x\\"},
        {"C:\\礬\\a", "C:\\礬\\"},
    };
    // The directory part keeps everything up to and including the last separator of either kind. A
    // path with no separator comes back whole, as b.db shows, and the backslash-valued trail byte
    // of the last character is not taken as a separator.
    for (const auto& c : cases) EXPECT_EQ(GetDirectoryPart(c.path), c.directory) << c.path;
}

TEST(TextConversionTest, RoundTripsBetweenGbkAndUtf8) {
    const struct {
        const char* gbk;
        const char* utf8;
    } cases[] = {
        {"", ""},
        {"abc 123", "abc 123"},
        {"张三", "\xE5\xBC\xA0\xE4\xB8\x89"},
        {"广东深圳", "\xE5\xB9\xBF\xE4\xB8\x9C\xE6\xB7\xB1\xE5\x9C\xB3"},
        {"礬", "\xE7\xA4\xAC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnsiToUtf8(c.gbk), c.utf8);
        // Both the CString and the plain char pointer overloads of Utf8ToAnsi are checked for
        // every case.
        EXPECT_EQ(Utf8ToAnsi(CString(c.utf8)), c.gbk);
        EXPECT_EQ(Utf8ToAnsi(c.utf8), c.gbk);
    }
    // Conversion stops at the first zero character.
    EXPECT_EQ(AnsiToUtf8(CString("ab\0cd", 5)), "ab");
}

}  // namespace
