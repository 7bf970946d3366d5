// The owners of system handles: each closes its handle once, when it goes,
// hands it over on a move, and takes "none" for what it is.
#include <afx/SocketOwners.h>  // Winsock before the Windows headers

#include <gtest/gtest.h>

#include <afx/HandleOwners.h>

#include <string>
#include <utility>

#include "../support/TempDir.h"

namespace {

// One kind of handle: how to make one, and whether it is still open.
struct EventKind {
    using Owner = afx::KernelHandle;
    // A manual-reset event, initially unsignalled, with no name.
    static HANDLE Make(const TempDir&) { return ::CreateEventA(nullptr, TRUE, FALSE, nullptr); }
    static HANDLE Another(const TempDir& dir) { return Make(dir); }
    // GetHandleInformation fails on a closed handle, which is how each check sees a close.
    static bool IsOpen(HANDLE h) {
        DWORD flags = 0;
        return ::GetHandleInformation(h, &flags) != FALSE;
    }
};

// A file opened for itself alone: while it is open nobody else opens it.
struct FileKind {
    using Owner = afx::FileHandle;
    static std::string Path(const TempDir& dir) { return dir.file("owned.bin"); }
    static HANDLE Open(const std::string& path, DWORD disposition) {
        // A share mode of 0 makes any other open fail while this handle lives, which the
        // exclusive-file test relies on.
        return ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    // CREATE_NEW fails if the file exists, so Make works once per test directory.
    static HANDLE Make(const TempDir& dir) { return Open(Path(dir), CREATE_NEW); }
    // The file is for one opener only: another is another file.
    static HANDLE Another(const TempDir& dir) { return Open(Path(dir) + "2", CREATE_NEW); }
    static bool IsOpen(HANDLE h) {
        DWORD flags = 0;
        return ::GetHandleInformation(h, &flags) != FALSE;
    }
};

struct BrushKind {
    using Owner = afx::GdiObject<HBRUSH>;
    static HBRUSH Make(const TempDir&) { return ::CreateSolidBrush(RGB(1, 2, 3)); }
    static HBRUSH Another(const TempDir& dir) { return Make(dir); }
    // GetObjectType answers 0 once the brush is deleted.
    static bool IsOpen(HBRUSH h) { return ::GetObjectType(h) != 0; }
};

struct MemoryDcKind {
    using Owner = afx::DcHandle;
    static HDC Make(const TempDir&) { return ::CreateCompatibleDC(nullptr); }
    static HDC Another(const TempDir& dir) { return Make(dir); }
    static bool IsOpen(HDC h) { return ::GetObjectType(h) != 0; }
};

struct KeyKind {
    using Owner = afx::RegistryKey;
    static HKEY Make(const TempDir&) {
        HKEY key = nullptr;
        // Opens HKEY_CURRENT_USER\Software to read; on failure it answers nullptr, and the open
        // check in Make reports it.
        return ::RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key) == ERROR_SUCCESS ? key : nullptr;
    }
    static HKEY Another(const TempDir& dir) { return Make(dir); }
    // RegQueryInfoKeyA fails on a closed key.
    static bool IsOpen(HKEY h) {
        DWORD subKeys = 0;
        return ::RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }
};

// Winsock started for the socket kinds, once for the suite.
struct Winsock {
    Winsock() {
        WSADATA data;
        // Requests Winsock 2.2; started records success so that cleanup pairs only with a startup
        // that worked.
        started = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~Winsock() {
        if (started) ::WSACleanup();
    }
    bool started = false;
};
const Winsock& StartWinsock() {
    // A function-local static: Winsock starts on the first socket made and is cleaned up at
    // program exit, after the tests' sockets are gone.
    static const Winsock winsock;
    return winsock;
}

struct SocketKind {
    using Owner = afx::SocketHandle;
    static SOCKET Make(const TempDir&) {
        // Without Winsock this answers INVALID_SOCKET, and the open check in Make fails instead of
        // the test using a bad socket.
        return StartWinsock().started ? ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP) : INVALID_SOCKET;
    }
    static SOCKET Another(const TempDir& dir) { return Make(dir); }
    static bool IsOpen(SOCKET s) {
        int type = 0;
        int length = sizeof type;
        // getsockopt for SO_TYPE fails on a closed socket.
        return ::getsockopt(s, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length) == 0;
    }
};

struct NetworkEventKind {
    using Owner = afx::NetworkEvent;
    static WSAEVENT Make(const TempDir&) { return StartWinsock().started ? ::WSACreateEvent() : WSA_INVALID_EVENT; }
    static WSAEVENT Another(const TempDir& dir) { return Make(dir); }
    static bool IsOpen(WSAEVENT h) {
        DWORD flags = 0;
        return ::GetHandleInformation(h, &flags) != FALSE;
    }
};

// Each Kind supplies its owner type and how to make, make another of, and check a handle; every
// typed test runs once per Kind.
template <class Kind>
class HandleOwners : public ::testing::Test {
protected:
    using Owner = typename Kind::Owner;
    using Handle = typename Owner::Handle;

    // Checking that the new handle is open makes the later "closed" checks mean something.
    Handle Make() {
        const Handle h = Kind::Make(dir_);
        EXPECT_TRUE(Kind::IsOpen(h));
        return h;
    }

    // Each test gets its own directory, so the CREATE_NEW files of FileKind never collide between
    // tests.
    TempDir dir_{"owners"};
};

using Kinds = ::testing::Types<EventKind, FileKind, BrushKind, MemoryDcKind, KeyKind, SocketKind, NetworkEventKind>;
TYPED_TEST_SUITE(HandleOwners, Kinds);

TYPED_TEST(HandleOwners, ClosesItsHandleWhenItGoes) {
    const auto h = this->Make();
    {
        // The owner must close h when this scope ends.
        const typename TestFixture::Owner owner(h);
        EXPECT_TRUE(static_cast<bool>(owner));
        EXPECT_EQ(h, owner.get());
    }
    EXPECT_FALSE(TypeParam::IsOpen(h));
}

TYPED_TEST(HandleOwners, AMoveHandsTheHandleOverAndClosesItOnce) {
    const auto h = this->Make();
    typename TestFixture::Owner second;
    {
        typename TestFixture::Owner first(h);
        typename TestFixture::Owner moved(std::move(first));
        EXPECT_FALSE(static_cast<bool>(first));
        // Moving into the empty second leaves moved empty; first and moved then go out of scope
        // holding nothing, so h stays open.
        second = std::move(moved);
        EXPECT_FALSE(static_cast<bool>(moved));
    }
    EXPECT_TRUE(TypeParam::IsOpen(h));
    EXPECT_EQ(h, second.get());
    // reset with no argument closes the held handle now.
    second.reset();
    EXPECT_FALSE(TypeParam::IsOpen(h));
}

TYPED_TEST(HandleOwners, TakingAnotherHandleClosesTheOneHeld) {
    const auto old = this->Make();
    typename TestFixture::Owner owner(old);
    // Another yields a second, distinct handle; for files that takes a second path, since the
    // first file is exclusive.
    typename TestFixture::Owner other(TypeParam::Another(this->dir_));
    ASSERT_TRUE(static_cast<bool>(other));
    const auto fresh = other.get();
    // Move assignment closes the handle owner held before taking over fresh.
    owner = std::move(other);
    EXPECT_FALSE(TypeParam::IsOpen(old));
    EXPECT_TRUE(TypeParam::IsOpen(fresh));
    owner.reset(fresh);  // the same handle again: kept, not closed
    EXPECT_TRUE(TypeParam::IsOpen(fresh));
    EXPECT_EQ(fresh, owner.get());
}

TYPED_TEST(HandleOwners, ReleaseGivesTheHandleAwayOpen) {
    const auto h = this->Make();
    typename TestFixture::Owner given;
    {
        typename TestFixture::Owner owner(h);
        // release empties owner without closing; given takes the handle and is still alive when it
        // is checked.
        given.reset(owner.release());
        EXPECT_FALSE(static_cast<bool>(owner));
    }
    EXPECT_TRUE(TypeParam::IsOpen(h));
}

// An exclusive file is free for the next opener once its owner goes.
TEST(FileHandleOwner, TheFileIsFreeOnceItsOwnerGoes) {
    TempDir dir("owners");
    const std::string path = FileKind::Path(dir);
    {
        const afx::FileHandle file(FileKind::Open(path, CREATE_NEW));
        ASSERT_TRUE(static_cast<bool>(file));
        // A second open of the exclusive file fails, and an owner made from that failure is empty.
        EXPECT_FALSE(static_cast<bool>(afx::FileHandle(FileKind::Open(path, OPEN_EXISTING))));
    }
    // Once the first owner is gone the file opens; the temporary owner closes it again at once.
    EXPECT_TRUE(static_cast<bool>(afx::FileHandle(FileKind::Open(path, OPEN_EXISTING))));
}

// What a failed call answers is no handle: the owner says so, whatever the
// call's way of saying "none".
TEST(HandleOwnersNone, AFailedCallLeavesTheOwnerEmpty) {
    TempDir dir("owners");
    WIN32_FIND_DATAA found{};
    // The path ends in a separator; without it FindFirstFileA matches the directory itself as one
    // entry.
    const std::string folder = dir.path().substr(0, dir.path().size() - 1);
    // Each case makes an owner from a call's result in place; the temporary owner closes any
    // handle it got as soon as it has been turned into a bool.
    const struct {
        const char* what;
        bool held;
        bool expected;
    } cases[] = {
        {"file not opened",
         static_cast<bool>(afx::FileHandle(FileKind::Open(dir.file("no\\such\\x"), OPEN_EXISTING))), false},
        {"file search without a match",
         static_cast<bool>(afx::FindHandle(::FindFirstFileA(dir.file("none*").c_str(), &found))), false},
        {"file search with a match", static_cast<bool>(afx::FindHandle(::FindFirstFileA(folder.c_str(), &found))),
         true},
        {"event not opened",
         static_cast<bool>(afx::KernelHandle(::OpenEventA(SYNCHRONIZE, FALSE, "vonari no such event"))), false},
        {"empty kernel owner", static_cast<bool>(afx::KernelHandle()), false},
        {"empty file owner", static_cast<bool>(afx::FileHandle()), false},
        {"empty socket owner", static_cast<bool>(afx::SocketHandle()), false},
        {"empty network event owner", static_cast<bool>(afx::NetworkEvent()), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, c.held) << c.what;
    }
    // The empty owners hold different "none" values (INVALID_HANDLE_VALUE, nullptr,
    // INVALID_SOCKET), yet each converts to false above.
    EXPECT_EQ(INVALID_HANDLE_VALUE, afx::FileHandle().get());
    EXPECT_EQ(nullptr, afx::KernelHandle().get());
    EXPECT_EQ(INVALID_SOCKET, afx::SocketHandle().get());
}

}  // namespace
