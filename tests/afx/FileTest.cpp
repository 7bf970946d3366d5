// Files and file searches, with GBK names.
#include <gtest/gtest.h>

#include <afx/afx.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/TempDir.h"

TEST(Files, WriteReadSeekAndLength) {
    TempDir dir("afx文件");
    std::string path = dir.file("数据.bin");
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite);
        // The literal is 11 bytes only because the source text is GBK: seven for "hello, " and two
        // for each of the two Chinese characters.
        file.Write("hello, 世界", 11);
        EXPECT_EQ(11u, file.GetLength());
        // Writing "J" at offset 0 replaces 'h' and leaves the length at 11, which is why the read
        // below gets "Jello" and not a longer file.
        file.SeekToBegin();
        file.Write("J", 1);
    }
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
    char buffer[32] = {};
    EXPECT_EQ(11u, file.Read(buffer, sizeof buffer));
    EXPECT_EQ(std::string("Jello, 世界"), std::string(buffer, 11));
    EXPECT_EQ(0u, file.Read(buffer, sizeof buffer));  // at the end
    // Seek returns the new position: 11 - 4 = 7, where the Chinese characters begin.
    EXPECT_EQ(7u, file.Seek(-4, CFile::end));
    // GetFileName answers only the last path component, without the temporary directory.
    EXPECT_STREQ("数据.bin", file.GetFileName());
    file.Close();

    // Opening without truncation keeps what is there.
    CFile again(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
    // modeNoTruncate with modeCreate opens the existing file as it is, so the 11 bytes stay.
    EXPECT_EQ(11u, again.GetLength());
}

TEST(Files, MissingFilesAreReportedEitherWay) {
    TempDir dir;
    std::string path = dir.file("没有.txt");
    CFile file;
    CFileException error;
    // With an exception object passed in, a failed Open returns FALSE and fills that object
    // instead of throwing.
    EXPECT_FALSE(file.Open(path.c_str(), CFile::modeRead, &error));
    EXPECT_EQ(CFileException::fileNotFound, error.m_cause);
    EXPECT_STREQ(path.c_str(), error.m_strFileName);

    int cause = CFileException::none;
    try {
        // The constructor form has no return value to fail with, so it throws a heap
        // CFileException pointer that the catch must Delete.
        CFile thrown(path.c_str(), CFile::modeRead);
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(CFileException::fileNotFound, cause);

    try {
        // Remove reports failure only by throwing, so ADD_FAILURE runs only if no exception came.
        CFile::Remove(path.c_str());
        ADD_FAILURE() << "removing a missing file must throw";
    } catch (CFileException* e) {
        e->Delete();
    }
}

TEST(Files, SearchVisitsEveryMatchAndTellsFoldersFromFiles) {
    TempDir dir("afx查找");
    for (const char* name : {"皮肤1.ini", "皮肤2.ini", "说明.txt"}) {
        CFile(dir.file(name).c_str(), CFile::modeCreate | CFile::modeWrite).Close();
    }
    ::CreateDirectoryA(dir.file("子目录").c_str(), nullptr);

    CFileFind find;
    std::vector<std::string> inis;
    // FindFile only starts the search; each FindNextFile loads the next entry and answers FALSE
    // when the one it just loaded is the last, so the loop still reads that final entry.
    BOOL more = find.FindFile(dir.file("*.ini").c_str());
    ASSERT_TRUE(more);
    while (more) {
        more = find.FindNextFile();
        inis.push_back(find.GetFilePath().GetString());
        EXPECT_FALSE(find.IsDirectory());
        EXPECT_TRUE(find.IsArchived());
    }
    std::sort(inis.begin(), inis.end());
    EXPECT_EQ((std::vector<std::string>{dir.file("皮肤1.ini"), dir.file("皮肤2.ini")}), inis);

    // Everything: the dots and the folder are folders.
    int folders = 0;
    int dots = 0;
    int files = 0;
    // "*.*" also matches "." and "..", which IsDots tells apart; otherwise they would count as
    // folders, giving 3 instead of 1.
    more = find.FindFile(dir.file("*.*").c_str());
    while (more) {
        more = find.FindNextFile();
        if (find.IsDots()) ++dots;
        else if (find.IsDirectory()) ++folders;
        else ++files;
    }
    EXPECT_EQ(2, dots);
    EXPECT_EQ(1, folders);
    EXPECT_EQ(3, files);

    // One exact name: the first FindNextFile is also the last.
    ASSERT_TRUE(find.FindFile(dir.file("说明.txt").c_str()));
    // With one match, the first FindNextFile loads it and already answers FALSE.
    EXPECT_FALSE(find.FindNextFile());
    // GetFileTitle drops the extension.
    EXPECT_STREQ("说明", find.GetFileTitle());
    // With no match at all, FindFile itself answers FALSE.
    EXPECT_FALSE(find.FindFile(dir.file("无.zip").c_str()));
}
