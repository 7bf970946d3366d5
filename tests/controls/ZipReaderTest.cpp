// The zip reader: packs written by the test, hostile ones among them.
#include "ControlsTestSupport.h"
#include "ZipBuilder.h"

#include "skin/ZipFolderExtractor.h"
#include "skin/ZipHandle.h"

#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Deleter for ZipPtr: each handle a test opens is closed through CloseZip when its ZipPtr goes out
// of scope, including when a failed ASSERT returns from the test early.
struct ZipCloser {
    void operator()(ZipHandle* h) const { CloseZip(h); }
};
using ZipPtr = std::unique_ptr<ZipHandle, ZipCloser>;

// The raw Win32 attribute mask; the tests check single FILE_ATTRIBUTE_ bits of it.
DWORD AttributesOf(const std::string& path) { return ::GetFileAttributesA(path.c_str()); }

// The names in a folder (device names cannot be asked for by path).
std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    // The folder must end in a backslash, since the wildcard is appended straight to it; a folder
    // that does not exist gives an empty list, which the refused-pack checks count on as well.
    HANDLE h = ::FindFirstFileA((folder + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string n = fd.cFileName;
        // The two navigation entries are left out so an empty folder lists as empty.
        if (n != "." && n != "..") names.push_back(n);
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
    // Sorted so comparisons with an expected vector do not depend on the order the system lists
    // files in.
    std::sort(names.begin(), names.end());
    return names;
}

// One pack with a folder entry, a three-level path, a stored entry, an empty file and compressed
// ones, unpacked into a base folder that does not exist yet.
TEST(ZipReader, UnpacksANormalPackIntoItsFolders) {
    TempDir dir("zip");
    ZipBuilder zip;
    zip.AddFolder("skin7/");
    zip.Add("skin7/skin7.ini", std::string("[TextColor]\r\nDefault=0xFF0000\r\n"));
    // Fifty thousand repeated bytes deflate to a small fraction of their size, so the reader has
    // to inflate rather than copy; the trailing "end" shows no tail was lost.
    zip.Add("skin7/img/deep/bg.bmp", std::string(50000, 'x') + "end");
    // Clearing deflate makes this a stored entry, whose bytes are kept as they are.
    zip.Add("readme.txt", "hello").deflate = false;
    zip.Add("empty.txt", "");
    ASSERT_TRUE(zip.Write(dir.file("pack.zip")));

    // Neither out nor its non-ASCII child exists, so UnzipToFolder has to create both levels
    // before writing.
    const std::string out = dir.path() + "out\\新目录";
    ASSERT_TRUE(UnzipToFolder(dir.file("pack.zip").c_str(), out.c_str()));
    EXPECT_EQ(ReadWholeFile(out + "\\skin7\\skin7.ini"), "[TextColor]\r\nDefault=0xFF0000\r\n");
    EXPECT_EQ(ReadWholeFile(out + "\\skin7\\img\\deep\\bg.bmp"), std::string(50000, 'x') + "end");
    EXPECT_EQ(ReadWholeFile(out + "\\readme.txt"), "hello");
    // An entry with no data still yields a file.
    EXPECT_TRUE(PathExists(out + "\\empty.txt"));
    // The folder entry skin7/ becomes a directory, not a file named after it.
    EXPECT_TRUE(AttributesOf(out + "\\skin7") & FILE_ATTRIBUTE_DIRECTORY);
    // Written whole and renamed: no half-written file is left beside them.
    WIN32_FIND_DATAA fd;
    // Any file starting with ~vz in the output folder would be a leftover temporary; finding none
    // leaves h invalid.
    HANDLE h = ::FindFirstFileA((out + "\\~vz*").c_str(), &fd);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE) ::FindClose(h);
}

// Every way a stored name can point outside the base folder, plus names Windows cannot hold, in
// one pack; cleaned names are written below base, and refused ones make the whole call fail while
// the rest is still written.
TEST(ZipReader, NamesThatClimbOutStayUnderTheBaseFolder) {
    struct Case {
        const char* stored;
        const char* written;  // under the base folder; null: refused
    };
    // Drive letters, leading slashes and server prefixes are dropped; ".." never climbs above the
    // base, so a/../../b.txt ends as b.txt; parts made only of dots and spaces vanish; folder
    // parts with device names such as aux or com1.log are skipped, while a device name, a colon or
    // a pipe in the last part refuses the entry.
    const Case cases[] = {
        {"../../evil.txt", "evil.txt"},
        {"..\\..\\evil2.txt", "evil2.txt"},
        {"C:/x/y.txt", "x\\y.txt"},
        {"D:\\drive\\z.txt", "drive\\z.txt"},
        {"/abs/f.txt", "abs\\f.txt"},
        {"\\\\server\\share\\u.txt", "server\\share\\u.txt"},
        {"a/../../b.txt", "b.txt"},
        {"q/..\\../r/s.txt", "r\\s.txt"},
        {"keep/. /.../ ./t.txt", "keep\\t.txt"},
        {"dev/aux/com1.log/inside.txt", "dev\\inside.txt"},
        {"dev/CON", nullptr},
        {"NUL.txt", nullptr},
        {"ads.txt:stream", nullptr},
        {"pipe|name.txt", nullptr},
    };
    TempDir dir("zip");
    ZipBuilder zip;
    // Each entry's data names its stored name, so a file found at a cleaned path can be matched to
    // the entry that made it.
    for (const Case& c : cases) zip.Add(c.stored, std::string("data of ") + c.stored);
    ASSERT_TRUE(zip.Write(dir.file("hostile.zip")));
    // Two levels below dir, so an entry climbing one or two levels would land in deep or dir,
    // which the checks below look at.
    const std::string base = dir.path() + "deep\\base\\";

    // Refused names fail the pack as a whole.
    EXPECT_FALSE(UnzipToFolder(dir.file("hostile.zip").c_str(), base.c_str()));
    for (const Case& c : cases) {
        if (c.written == nullptr) continue;
        EXPECT_EQ(ReadWholeFile(base + c.written), std::string("data of ") + c.stored) << c.stored;
    }
    // Nothing above the base folder.
    EXPECT_FALSE(PathExists(dir.path() + "evil.txt"));
    EXPECT_FALSE(PathExists(dir.path() + "deep\\evil.txt"));
    EXPECT_FALSE(PathExists(dir.path() + "deep\\b.txt"));
    // A drive-letter name must not reach the real C: drive.
    EXPECT_FALSE(PathExists("C:\\x\\y.txt"));
    // Only inside.txt sits in dev: neither aux nor com1.log became a folder and CON was not
    // written there.
    EXPECT_EQ(ListFolder(base + "dev\\"), std::vector<std::string>{"inside.txt"});
    const std::vector<std::string> top = ListFolder(base);
    // The stream name must not be written as a plain ads.txt with its colon part cut off.
    EXPECT_EQ(std::count(top.begin(), top.end(), "ads.txt"), 0);
    EXPECT_EQ(std::count(top.begin(), top.end(), "NUL.txt"), 0);

    // The names the reader reports are the cleaned ones.
    ZipPtr h(OpenZip(dir.file("hostile.zip").c_str(), nullptr));
    ASSERT_TRUE(h);
    UnzipEntry e;
    // Index 0 is ../../evil.txt, reported cleaned.
    ASSERT_EQ(GetZipItem(h.get(), 0, &e), ZIP_OK);
    EXPECT_STREQ(e.name, "evil.txt");
    // Index 10 is dev/CON: the entry can still be looked up, but a refused name comes back empty.
    ASSERT_EQ(GetZipItem(h.get(), 10, &e), ZIP_OK);
    EXPECT_STREQ(e.name, "");
}

// A double-byte name must be cut into parts by characters, not bytes, both when splitting folders
// and when stripping a climbing prefix.
TEST(ZipReader, AGbkNameWhoseSecondByteIsABackslashStaysOneName) {
    TempDir dir("zip");
    ZipBuilder zip;
    const std::string name = "乗车/乗.txt";  // 0x81 0x5C: the trail byte is '\'
    zip.Add(name, "gbk");
    // The same character after a ".." part: the climb is dropped and the name stays whole.
    zip.Add("../乗2.txt", "gbk2");
    ASSERT_TRUE(zip.Write(dir.file("gbk.zip")));
    ASSERT_TRUE(UnzipToFolder(dir.file("gbk.zip").c_str(), (dir.path() + "out").c_str()));
    // Had the trail byte counted as a separator, the first character would have been split into
    // two path parts and this path would not be found.
    EXPECT_EQ(ReadWholeFile(dir.path() + "out\\乗车\\乗.txt"), "gbk");
    EXPECT_EQ(ReadWholeFile(dir.path() + "out\\乗2.txt"), "gbk2");
}

// A checksum mismatch in the middle entry must fail the pack but neither stop the entries around
// it nor touch what already stands at its path.
TEST(ZipReader, ADamagedEntryFailsThePackAndLeavesNoFile) {
    TempDir dir("zip");
    ZipBuilder zip;
    zip.Add("good1.txt", "first");
    // The checksum covers all 40000 bytes, so it can only be found wrong after they have been
    // unpacked; the badCrc entry sits between two good ones.
    zip.Add("bad.txt", std::string(40000, 'b')).badCrc = true;
    zip.Add("good2.txt", "second");
    ASSERT_TRUE(zip.Write(dir.file("crc.zip")));
    const std::string out = dir.path() + "out\\";
    // An older copy of the damaged file must survive a failed unpacking.
    ASSERT_TRUE(::CreateDirectoryA(out.c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(out + "bad.txt", "old copy"));

    EXPECT_FALSE(UnzipToFolder(dir.file("crc.zip").c_str(), out.c_str()));
    EXPECT_EQ(ReadWholeFile(out + "good1.txt"), "first");
    EXPECT_EQ(ReadWholeFile(out + "good2.txt"), "second");
    // Still the old bytes: the damaged entry's unpacked data was not put in its place.
    EXPECT_EQ(ReadWholeFile(out + "bad.txt"), "old copy");

    ZipPtr h(OpenZip(dir.file("crc.zip").c_str(), nullptr));
    ASSERT_TRUE(h);
    ASSERT_EQ(SetUnzipBaseDir(h.get(), out.c_str()), ZIP_OK);
    // Unpacked on its own, the entry answers ZIP_FLATE, the code a bad checksum gets here, and the
    // last result says the same.
    EXPECT_EQ(UnzipItem(h.get(), 1, "bad2.txt"), ZIP_FLATE);
    EXPECT_EQ(GetLastZipResult(), ZIP_FLATE);
    EXPECT_FALSE(PathExists(out + "bad2.txt"));
}

// Each case builds a pack of zero-filled entries and folder entries and checks that one past a
// size or count limit refuses the pack before any file is written, while exactly at the limit it
// unpacks.
TEST(ZipReader, APackPastTheLimitsIsRefusedBeforeAnythingIsWritten) {
    const unsigned long kMiB = 1024 * 1024;
    const unsigned long long kLimit = ZipFolderExtractor::kMaxUnpackedBytes;
    struct Case {
        const char* what;
        int entries;          // entries in all, the file and the big ones counted
        int bigOnes;          // entries of `bigSize` zero bytes each
        unsigned long bigSize;
        int maxEntries;       // the limits the unpacking runs with
        unsigned long long maxBytes;
        bool refused;
    } cases[] = {
        // The program's own limits.
        {"a pack that grows eight megabytes", 3, 2, 4 * kMiB, ZipFolderExtractor::kMaxEntries, kLimit, false},
        {"two entries one byte past the size limit together", 3, 2, static_cast<unsigned long>(kLimit / 2 + 1),
         ZipFolderExtractor::kMaxEntries, kLimit, true},
        {"one entry more than allowed", ZipFolderExtractor::kMaxEntries + 1, 0, 0, ZipFolderExtractor::kMaxEntries,
         kLimit, true},
        // Their edges, on small limits.
        {"as many bytes as allowed", 3, 2, 500, 100, 1000 + 13, false},
        {"one byte more", 3, 2, 501, 100, 1000 + 13, true},
        {"as many entries as allowed", 50, 0, 0, 50, kLimit, false},
        {"one entry more", 51, 0, 0, 50, kLimit, true},
    };
    // On the small limits the byte budget is 2 × 500 + 13, the 13 being "written first"; with
    // 501-byte entries the pack needs 1015 and is refused. The entry counts include first.txt and
    // the repeated many/ folder entries.
    for (const Case& c : cases) {
        TempDir dir("zip");
        ZipBuilder zip;
        // One file to look for, the big ones, and folder entries for the count.
        zip.Add("first.txt", "written first");
        // Named big0.bin, big1.bin and so on; their whole size comes from zeros.
        for (int i = 0; i < c.bigOnes; ++i) zip.Add("big" + std::to_string(i) + ".bin", "").zeros = c.bigSize;
        while (static_cast<int>(zip.entries.size()) < c.entries) zip.AddFolder("many/");
        ASSERT_TRUE(zip.Write(dir.file("pack.zip"))) << c.what;
        const std::string out = dir.path() + "out\\";
        ZipFolderExtractor extractor;
        extractor.maxEntries = c.maxEntries;
        extractor.maxUnpackedBytes = c.maxBytes;
        // Cases on the program's own limits go through UnzipToFolder, so its default path is held
        // to kMaxEntries and kMaxUnpackedBytes; the others go through an extractor with the small
        // limits set.
        const bool unpacked = c.maxEntries == ZipFolderExtractor::kMaxEntries && c.maxBytes == kLimit
                                  ? UnzipToFolder(dir.file("pack.zip").c_str(), out.c_str())
                                  : extractor.Run(dir.file("pack.zip").c_str(), out.c_str());
        EXPECT_EQ(unpacked, !c.refused) << c.what;
        // first.txt is the pack's first entry, so its absence when refused shows the refusal came
        // before any writing.
        EXPECT_EQ(PathExists(out + "first.txt"), !c.refused) << c.what;
        if (c.refused) {
            // Also true when out was never created.
            EXPECT_TRUE(ListFolder(out).empty()) << c.what;
        } else if (c.bigOnes > 0) {
            WIN32_FILE_ATTRIBUTE_DATA data{};
            ASSERT_TRUE(::GetFileAttributesExA((out + "big0.bin").c_str(), GetFileExInfoStandard, &data)) << c.what;
            // Only the low size word is compared; the sizes used here all fit in it.
            EXPECT_EQ(data.nFileSizeLow, c.bigSize) << c.what;
        }
    }
}

// Damage in either place is reported, not read past.
TEST(ZipReader, ACutArchiveOrABrokenLocalHeaderIsAFailure) {
    TempDir dir("zip");
    ZipBuilder zip;
    zip.Add("a.txt", std::string(30000, 'a'));
    std::string bytes = zip.Build();
    // The local header's name length no longer matches the central record.
    std::string broken = bytes;
    // Byte 26 of a zip local header is the low byte of its name length; with a.txt's header first,
    // 5 becomes 3 while the central record still says 5.
    broken[26] = 3;
    ASSERT_TRUE(WriteWholeFile(dir.file("broken.zip"), broken));
    // Opening still succeeds: the mismatch only shows when the entry is read.
    ZipPtr h(OpenZip(dir.file("broken.zip").c_str(), nullptr));
    ASSERT_TRUE(h);
    UnzipEntry e;
    EXPECT_EQ(GetZipItem(h.get(), 0, &e), ZIP_CORRUPT);

    // Only the first half of the file: no directory at the end.
    ASSERT_TRUE(WriteWholeFile(dir.file("cut.zip"), bytes.substr(0, bytes.size() / 2)));
    EXPECT_EQ(OpenZip(dir.file("cut.zip").c_str(), nullptr), nullptr);
    EXPECT_EQ(GetLastZipResult(), ZIP_NOFILE);
    EXPECT_FALSE(UnzipToFolder(dir.file("cut.zip").c_str(), (dir.path() + "o").c_str()));
    // A file that does not exist answers with the same ZIP_NOFILE.
    EXPECT_EQ(OpenZip(dir.file("missing.zip").c_str(), nullptr), nullptr);
    EXPECT_EQ(GetLastZipResult(), ZIP_NOFILE);
}

// Names and paths beyond 259 characters fail whole instead of being shortened, and the pack's
// other entries are still written.
TEST(ZipReader, NamesAndPathsTooLongAreRefusedNotCut) {
    TempDir dir("zip");
    ZipBuilder zip;
    // Cut to 259 characters this would be "aaa.../evil.ex" under another name.
    zip.Add(std::string(250, 'a') + "/" + "evil.exe_and_more_text", "long");
    zip.Add("short.txt", "short");
    ASSERT_TRUE(zip.Write(dir.file("long.zip")));
    const std::string out = dir.path() + "out\\";
    EXPECT_FALSE(UnzipToFolder(dir.file("long.zip").c_str(), out.c_str()));
    EXPECT_EQ(ReadWholeFile(out + "short.txt"), "short");
    // Not even the first folder of the long name was created.
    EXPECT_FALSE(PathExists(out + std::string(250, 'a')));

    ZipPtr h(OpenZip(dir.file("long.zip").c_str(), nullptr));
    ASSERT_TRUE(h);
    UnzipEntry e;
    // Too long to report: the lookup fails and the name comes back empty.
    EXPECT_EQ(GetZipItem(h.get(), 0, &e), ZIP_FLATE);
    EXPECT_STREQ(e.name, "");

    // A base folder that leaves no room: joined paths do not fit.
    std::string deep = dir.path();
    while (deep.size() < 230) deep += "d123456789\\";
    ASSERT_TRUE(CreateFolderTree(deep.c_str()));
    ASSERT_EQ(SetUnzipBaseDir(h.get(), deep.c_str()), ZIP_OK);
    // 230 or more characters of base plus a 44-character name pass 259, so the file is refused
    // with ZIP_NOFILE rather than written under a cut name.
    EXPECT_EQ(UnzipItem(h.get(), 1, (std::string(40, 'n') + ".txt").c_str()), ZIP_NOFILE);
    // A base that is itself too long is refused when set.
    EXPECT_EQ(SetUnzipBaseDir(h.get(), std::string(300, 'x').c_str()), ZIP_ARGS);
    // Creating folders obeys the same length limit.
    EXPECT_FALSE(CreateFolderTree((deep + std::string(60, 'm')).c_str()));
}

// The second round unpacks over the read-only and hidden files the first left, so both must be
// replaceable despite their attributes.
TEST(ZipReader, AReadOnlyEntryCanBeUnpackedAgain) {
    TempDir dir("zip");
    const std::string out = dir.path() + "out\\";
    for (const char* text : {"first", "second"}) {
        ZipBuilder zip;
        zip.Add("ro.txt", text).external = 0x21;  // DOS read-only + archive
        ZipBuilder::Entry& hidden = zip.Add("hid.txt", text);
        hidden.external = 0x23;  // hidden too
        ASSERT_TRUE(zip.Write(dir.file("ro.zip")));
        ASSERT_TRUE(UnzipToFolder(dir.file("ro.zip").c_str(), out.c_str())) << text;
        EXPECT_EQ(ReadWholeFile(out + "ro.txt"), text);
        EXPECT_EQ(ReadWholeFile(out + "hid.txt"), text);
        // The DOS attribute bits are applied to the written files.
        EXPECT_TRUE(AttributesOf(out + "ro.txt") & FILE_ATTRIBUTE_READONLY);
        EXPECT_TRUE(AttributesOf(out + "hid.txt") & FILE_ATTRIBUTE_HIDDEN);
    }
}

// The external attributes are read as DOS bits when the host is 0 and as a Unix mode in the upper
// 16 bits when it is 3.
TEST(ZipReader, AttributesFollowTheHostSystem) {
    struct Case {
        unsigned host;
        unsigned long external;
        DWORD attributes;
    };
    // Unix cases: 0100644 is a regular file writable by its owner, giving only ARCHIVE; 0100444
    // lacks the owner's write bit, adding READONLY; 040755 is a directory.
    const Case cases[] = {
        {0, 0x01 | 0x20, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},
        {0, 0x06, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
        {3, 0100644ul << 16, FILE_ATTRIBUTE_ARCHIVE},
        {3, 0100444ul << 16, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
        {3, 040755ul << 16, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_DIRECTORY},
    };
    TempDir dir("zip");
    ZipBuilder zip;
    for (const Case& c : cases) {
        // Entries are named f0 to f4 after their place in cases.
        ZipBuilder::Entry& e = zip.Add("f" + std::to_string(&c - cases), "x");
        e.host = c.host;
        e.external = c.external;
    }
    // A Unix folder entry without the directory bit: its final slash says it.
    zip.AddFolder("plain/").host = 3;
    // A regular-file mode on a folder entry.
    zip.entries.back().external = 0100644ul << 16;
    ASSERT_TRUE(zip.Write(dir.file("attr.zip")));
    ZipPtr h(OpenZip(dir.file("attr.zip").c_str(), nullptr));
    ASSERT_TRUE(h);
    UnzipEntry e;
    for (const Case& c : cases) {
        // The index in cases is the entry's index in the pack, as they were added in order.
        const int i = static_cast<int>(&c - cases);
        ASSERT_EQ(GetZipItem(h.get(), i, &e), ZIP_OK);
        EXPECT_EQ(e.attributes, c.attributes) << i;
    }
    ASSERT_EQ(SetUnzipBaseDir(h.get(), dir.path().c_str()), ZIP_OK);
    // Index 5 is plain/, added after the five cases.
    ASSERT_EQ(GetZipItem(h.get(), 5, &e), ZIP_OK);
    EXPECT_TRUE(e.attributes & FILE_ATTRIBUTE_DIRECTORY);
    // Unpacking a folder entry under its reported name, trailing slash included, makes a
    // directory, where a file entry with such a name is refused with ZIP_ARGS.
    ASSERT_EQ(UnzipItem(h.get(), 5, e.name), ZIP_OK);
    EXPECT_TRUE(AttributesOf(dir.path() + "plain") & FILE_ATTRIBUTE_DIRECTORY);
}

// Times come from the DOS date and time unless an extended stamp gives a modification time.
TEST(ZipReader, TimesComeFromTheDosFieldsAndTheExtendedStamp) {
    TempDir dir("zip");
    ZipBuilder zip;
    zip.Add("dos.txt", "d");
    ZipBuilder::Entry& ut = zip.Add("ut.txt", "u");
    // The stamp follows another extra block, so the reader has to walk the blocks to find it.
    ut.localExtra = std::string("\x01\x00\x02\x00zz", 6) + ZipBuilder::ModificationTimeBlock(1000000000);
    ASSERT_TRUE(zip.Write(dir.file("time.zip")));
    ZipPtr h(OpenZip(dir.file("time.zip").c_str(), nullptr));
    ASSERT_TRUE(h);
    UnzipEntry dos, stamped;
    ASSERT_EQ(GetZipItem(h.get(), 0, &dos), ZIP_OK);
    ASSERT_EQ(GetZipItem(h.get(), 1, &stamped), ZIP_OK);
    FILETIME local{};
    // DOS times are local: converting the result back to local time makes the check hold in any
    // time zone.
    ASSERT_TRUE(::FileTimeToLocalFileTime(&dos.modificationTime, &local));
    SYSTEMTIME st{};
    ASSERT_TRUE(::FileTimeToSystemTime(&local, &st));
    EXPECT_EQ(st.wYear, 2025);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 12);
    EXPECT_EQ(st.wHour, 12);
    // 2001-09-09 01:46:40 UTC.
    ASSERT_TRUE(::FileTimeToSystemTime(&stamped.modificationTime, &st));
    EXPECT_EQ(st.wYear, 2001);
    EXPECT_EQ(st.wMonth, 9);
    EXPECT_EQ(st.wMinute, 46);
    // Only the modification time was given: the others keep the DOS time.
    EXPECT_EQ(::CompareFileTime(&stamped.accessTime, &dos.modificationTime), 0);
    EXPECT_EQ(::CompareFileTime(&stamped.creationTime, &dos.modificationTime), 0);

    ASSERT_EQ(SetUnzipBaseDir(h.get(), dir.path().c_str()), ZIP_OK);
    ASSERT_EQ(UnzipItem(h.get(), 1, "ut.txt"), ZIP_OK);
    HANDLE f = ::CreateFileA(dir.file("ut.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    FILETIME written{};
    ::GetFileTime(f, nullptr, nullptr, &written);
    ::CloseHandle(f);
    // The written file carries the stamped time, not the DOS one.
    EXPECT_EQ(::CompareFileTime(&written, &stamped.modificationTime), 0);
}

// Out-of-range indexes, null and foreign handles and bad arguments are refused with their own
// codes.
TEST(ZipReader, HandleOperationsAnswerBadArguments) {
    TempDir dir("zip");
    ZipBuilder zip;
    zip.Add("one.txt", "1");
    zip.Add("two.txt", "2");
    ASSERT_TRUE(zip.Write(dir.file("two.zip")));
    ZipPtr h(OpenZip(dir.file("two.zip").c_str(), nullptr));
    ASSERT_TRUE(h);
    EXPECT_TRUE(IsZipHandle(h.get()));
    UnzipEntry e;
    // Index -1 asks for the entry count, put in e.index: two here.
    ASSERT_EQ(GetZipItem(h.get(), -1, &e), ZIP_OK);
    EXPECT_EQ(e.index, 2);
    EXPECT_EQ(GetZipItem(h.get(), -2, &e), ZIP_ARGS);
    // 2 is one past the last index.
    EXPECT_EQ(GetZipItem(h.get(), 2, &e), ZIP_ARGS);
    EXPECT_EQ(UnzipItemTo(h.get(), 0, "x", 0, 9), ZIP_ARGS);
    // Failures are also recorded as the last result.
    EXPECT_EQ(CloseZip(nullptr), ZIP_ARGS);
    EXPECT_EQ(GetLastZipResult(), ZIP_ARGS);
    ZipHandle foreign;
    // A handle whose tag differs from the reader's own is not taken for a zip handle; reading
    // through it answers ZIP_NOTUNZIP.
    foreign.tag = 2;
    EXPECT_FALSE(IsZipHandle(&foreign));
    EXPECT_EQ(GetZipItem(&foreign, 0, &e), ZIP_NOTUNZIP);
    // Elsewhere 3 reads from memory and 1 from an open handle; here 7 opens nothing and records
    // ZIP_ARGS.
    EXPECT_EQ(OpenZipFrom("x", 1, 7, nullptr), nullptr);
    EXPECT_EQ(GetLastZipResult(), ZIP_ARGS);

    // Unpacking the same entry twice starts it over.
    ASSERT_EQ(SetUnzipBaseDir(h.get(), dir.path().c_str()), ZIP_OK);
    EXPECT_EQ(UnzipItem(h.get(), 1, "again.txt"), ZIP_OK);
    EXPECT_EQ(UnzipItem(h.get(), 1, "again.txt"), ZIP_OK);
    // "2" and not "22": the second unpacking replaced the file instead of appending to it.
    EXPECT_EQ(ReadWholeFile(dir.file("again.txt")), "2");
    // A file needs a name.
    EXPECT_EQ(UnzipItem(h.get(), 0, ""), ZIP_ARGS);
    // A name ending in a slash is refused for a file entry.
    EXPECT_EQ(UnzipItem(h.get(), 0, "sub/"), ZIP_ARGS);
}

// An entry is read into a caller's buffer over many calls, each answering ZIP_MORE while data
// remains.
TEST(ZipReader, ReadsFromMemoryAndIntoMemoryInPieces) {
    ZipBuilder zip;
    std::string big;
    // Numbers 0 to 4999 with commas: 10×2 + 90×3 + 900×4 + 4000×5 = 23890 bytes, which takes 24
    // calls with 1000-byte pieces.
    for (int i = 0; i < 5000; ++i) big += std::to_string(i) + ",";
    zip.Add("big.txt", big);
    zip.Add("enc.txt", "secret").flags = 1;
    const std::string bytes = zip.Build();
    // 3 reads the archive from this memory.
    ZipPtr h(OpenZipFrom(bytes.data(), static_cast<unsigned>(bytes.size()), 3, nullptr));
    ASSERT_TRUE(h);
    std::string got;
    char piece[1000];
    ZipResult r;
    int calls = 0;
    do {
        std::fill(std::begin(piece), std::end(piece), 0);
        r = UnzipItemTo(h.get(), 0, piece, sizeof piece, 3);
        ASSERT_TRUE(r == ZIP_OK || r == ZIP_MORE) << std::hex << r;
        // Appends only what is still missing, so the last call adds 23890 − 23000 = 890 bytes and
        // the zeroed tail of the piece is ignored.
        got.append(piece, std::min<size_t>(sizeof piece, big.size() - got.size()));
        ++calls;
    } while (r == ZIP_MORE && calls < 100);
    EXPECT_EQ(got, big);
    EXPECT_GT(calls, 10);
    // The system gives no password: an encrypted entry fails its check and
    // leaves no file.
    EXPECT_EQ(UnzipItemTo(h.get(), 1, piece, sizeof piece, 3), ZIP_PASSWORD);
}

TEST(ZipReader, AnEncryptedEntryLeavesNoFileAndAnEmptyArchiveMakesTheFolder) {
    TempDir dir("zip");
    ZipBuilder zip;
    zip.Add("enc.txt", "secret").flags = 1;
    ASSERT_TRUE(zip.Write(dir.file("enc.zip")));
    ZipPtr h(OpenZip(dir.file("enc.zip").c_str(), nullptr));
    ASSERT_TRUE(h);
    ASSERT_EQ(SetUnzipBaseDir(h.get(), dir.path().c_str()), ZIP_OK);
    EXPECT_EQ(UnzipItem(h.get(), 0, "enc.txt"), ZIP_PASSWORD);
    EXPECT_FALSE(PathExists(dir.file("enc.txt")));

    ZipBuilder empty;
    // With no entries added, Write still produces an archive the reader opens.
    ASSERT_TRUE(empty.Write(dir.file("empty.zip")));
    ZipPtr e(OpenZip(dir.file("empty.zip").c_str(), nullptr));
    ASSERT_TRUE(e);
    UnzipEntry count;
    ASSERT_EQ(GetZipItem(e.get(), -1, &count), ZIP_OK);
    EXPECT_EQ(count.index, 0);
    // Even with nothing to unpack, both levels of the base folder are created.
    EXPECT_TRUE(UnzipToFolder(dir.file("empty.zip").c_str(), (dir.path() + "made\\here").c_str()));
    EXPECT_TRUE(FolderExists((dir.path() + "made\\here").c_str()));
    // An empty archive path or an empty base folder fails.
    EXPECT_FALSE(UnzipToFolder("", dir.path().c_str()));
    EXPECT_FALSE(UnzipToFolder(dir.file("empty.zip").c_str(), ""));
}

// The reader starts at the handle's current position and reads through it without taking it over.
TEST(ZipReader, ReadsAnArchiveFromAnOpenHandleAtItsPosition) {
    TempDir dir("zip");
    ZipBuilder zip;
    zip.Add("in.txt", "inside");
    // The archive follows 100 bytes of something else in the same file.
    ASSERT_TRUE(WriteWholeFile(dir.file("outer.bin"), std::string(100, 'p') + zip.Build()));
    HANDLE f = ::CreateFileA(dir.file("outer.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    ::SetFilePointer(f, 100, nullptr, FILE_BEGIN);
    {
        // The inner scope closes the zip handle before the caller's handle is checked.
        ZipPtr h(OpenZipFrom(f, 0, 1, nullptr));
        ASSERT_TRUE(h);
        // Zeroed so the six unpacked bytes read as a C string.
        char buffer[32] = {};
        EXPECT_EQ(UnzipItemTo(h.get(), 0, buffer, sizeof buffer, 3), ZIP_OK);
        EXPECT_STREQ(buffer, "inside");
    }
    // The caller's handle stays open.
    EXPECT_NE(::SetFilePointer(f, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    ::CloseHandle(f);
}

}  // namespace
