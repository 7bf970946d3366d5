/*
 * Tests the data records used by the contact lists. KNUser entries load GDI+ images from paths and
 * hold them in unique_ptr; their copy construction and assignment clone each image. The plain
 * constructors of userPhone, FriendGrop, SysMsg, KNUserTeam and userPhoneRecord are checked as
 * well. In the KNUser fixture a GdiplusSession starts GDI+ before any image is made. A 3 x 2
 * bitmap written to a temporary folder gives an image whose size proves it really loaded.
 */
#include "data/FriendGrop.h"
#include "data/KNUser.h"
#include "data/KNUserTeam.h"
#include "data/SysMsg.h"
#include "data/userPhone.h"
#include "data/userPhoneRecord.h"

#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

using Kestrin::Data::KNUser;
using Kestrin::Data::KNUserTeam;
using Kestrin::UI::Dialogs::FriendGrop;

namespace {

// GDI+ for the images of the list entries, as the application starts it.
class GdiplusSession {
public:
    // Keeps the startup result, so the destructor shuts down only a session that started, and the
    // fixture can stop early through ok().
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession() {
        if (ok_) Gdiplus::GdiplusShutdown(token_);
    }
    bool ok() const { return ok_; }

private:
    ULONG_PTR token_ = 0;
    bool ok_ = false;
};

// A 3 x 2 24-bit bitmap file.
void WriteBitmap(const std::string& path) {
    // Each row of a 24-bit bitmap is padded to a multiple of four bytes. Three pixels take 9
    // bytes, rounded up to 12, so the pixel data is 12 x 2 = 24 zero bytes after the 54 bytes of
    // headers.
    const int width = 3, height = 2, stride = 12, pixels = stride * height;
    unsigned char file[54 + 24] = {'B', 'M'};
    // Stores v little-endian, low byte first, which is how the BMP format lays out its fields.
    auto put32 = [&](int at, unsigned v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    // Fills the file header and the 40-byte info header at their standard offsets: file size,
    // pixel offset, header size, width, height, one plane, 24 bits per pixel and pixel data size.
    // Every other byte stays zero, which means no compression and black pixels.
    put32(2, sizeof file);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    file[26] = 1;
    file[28] = 24;
    put32(34, pixels);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(file), sizeof file);
}

class KNUserTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gdiplus_.ok());
        picture_ = dir_.file("face.bmp");
        WriteBitmap(picture_);
    }

    // The picture path is passed three times, and an empty string and a missing file name fill
    // other image arguments. The constructor test shows which slots they feed. The captions are
    // named after the slot they land in, which shows that the order of the arguments differs from
    // the order of the slots.
    KNUser Entry(const CString& number, const CString& path) {
        return KNUser(number, "张三", path, "-1", path, "", nullptr, 1, "北京", "c4", "c2", "c3",
                      1, path, "missing.png", nullptr);
    }

    // Declared before the other members, so GDI+ starts before any image exists and shuts down
    // only after everything else is destroyed.
    GdiplusSession gdiplus_;
    TempDir dir_;
    std::string picture_;
};

// A size of 3 x 2 shows that the image was decoded from the written bitmap, and not just
// constructed in a failed state.
bool Drawable(const std::unique_ptr<Gdiplus::Image>& image) {
    return image && image->GetLastStatus() == Gdiplus::Ok && image->GetWidth() == 3 &&
           image->GetHeight() == 2;
}

// Even empty paths leave a non-null Image in every slot, only in a failed state, so the pointer
// alone does not tell whether an image can be drawn.
TEST_F(KNUserTest, EmptyPathsGiveImagesThatCannotBeDrawn) {
    KNUser entry("1", "", "", "", "", "", nullptr, 0, "", "", "", "", 1, "", "", nullptr);
    for (auto* image : {&entry.avatarImage, &entry.buttonImage1, &entry.buttonImage2,
                        &entry.buttonImage3, &entry.markImage}) {
        ASSERT_TRUE(*image);
        EXPECT_NE((*image)->GetLastStatus(), Gdiplus::Ok);
    }
    EXPECT_FALSE(entry.shakeAvatar);
    EXPECT_TRUE(entry.teamKey.IsEmpty());
}

TEST_F(KNUserTest, ConstructorPutsValuesInTheirSlots) {
    const KNUser entry = Entry("13800138000", picture_.c_str());
    EXPECT_TRUE(Drawable(entry.avatarImage));
    EXPECT_TRUE(Drawable(entry.buttonImage1));
    EXPECT_TRUE(Drawable(entry.buttonImage3));
    EXPECT_FALSE(Drawable(entry.buttonImage2));
    EXPECT_FALSE(Drawable(entry.markImage));
    EXPECT_EQ(entry.number, "13800138000");
    EXPECT_EQ(entry.displayName, "张三");
    EXPECT_EQ(entry.statusText, "-1");
    EXPECT_EQ(entry.caption1, "北京");
    EXPECT_EQ(entry.caption2, "c2");
    EXPECT_EQ(entry.caption3, "c3");
    EXPECT_EQ(entry.caption4, "c4");
    EXPECT_EQ(entry.kind, 1);
    EXPECT_EQ(entry.rowMode, 1);
}

TEST_F(KNUserTest, ImageFromAChineseFolder) {
    TempDir chinese("联系人礬");
    const std::string path = chinese.file("头像.bmp");
    WriteBitmap(path);
    const KNUser entry = Entry("1", path.c_str());
    EXPECT_TRUE(Drawable(entry.avatarImage));
}

// The images survive the end of the block, where the source and its own images are destroyed,
// which shows that assignment gave the target clones.
TEST_F(KNUserTest, AssignedCopyOwnsItsImages) {
    KNUser target;
    {
        KNUser source = Entry("13800138000", picture_.c_str());
        source.teamKey = "0";
        source.shakeAvatar = true;
        target = source;
        EXPECT_NE(target.avatarImage.get(), source.avatarImage.get());
    }
    EXPECT_TRUE(Drawable(target.avatarImage));
    EXPECT_TRUE(Drawable(target.buttonImage1));
    EXPECT_EQ(target.number, "13800138000");
    EXPECT_EQ(target.teamKey, "0");
    EXPECT_TRUE(target.shakeAvatar);

    // A second assignment replaces the clones of the first.
    const KNUser other = Entry("10086", picture_.c_str());
    target = other;
    EXPECT_EQ(target.number, "10086");
    EXPECT_TRUE(Drawable(target.avatarImage));
    EXPECT_NE(target.avatarImage.get(), other.avatarImage.get());

    // Copy construction clones the images too, rather than sharing them with the entry it copies.
    const KNUser copy(target);
    EXPECT_TRUE(Drawable(copy.avatarImage));
    EXPECT_NE(copy.avatarImage.get(), target.avatarImage.get());
}

// Images that failed to load are still cloned, as new objects in a failed state rather than as
// null slots.
TEST_F(KNUserTest, CopiesOfPicturesThatDidNotLoadAreImagesToo) {
    const KNUser source = Entry("1", dir_.file("missing.png").c_str());
    KNUser assigned;
    assigned = source;
    const KNUser copied(source);
    for (const KNUser* copy : {static_cast<const KNUser*>(&assigned), &copied}) {
        const std::unique_ptr<Gdiplus::Image>* images[] = {
            &copy->avatarImage, &copy->buttonImage1, &copy->buttonImage2, &copy->buttonImage3,
            &copy->markImage};
        for (const auto* image : images) {
            ASSERT_TRUE(*image);
            EXPECT_NE((*image)->GetLastStatus(), Gdiplus::Ok);
        }
        EXPECT_NE(copy->avatarImage.get(), source.avatarImage.get());
        EXPECT_EQ(copy->number, "1");
    }
}

// A default-constructed entry has null image slots, and assigning it clears the target's images,
// unlike an entry built from empty paths.
TEST_F(KNUserTest, AssigningAnEmptyEntryClearsTheImages) {
    KNUser target = Entry("1", picture_.c_str());
    target = KNUser();
    EXPECT_FALSE(target.avatarImage);
    EXPECT_FALSE(target.buttonImage1);
    EXPECT_FALSE(target.markImage);
    EXPECT_TRUE(target.number.IsEmpty());
}

// Self-assignment keeps the very same image objects rather than releasing them and then cloning
// freed memory.
TEST_F(KNUserTest, SelfAssignmentKeepsTheImages) {
    KNUser entry = Entry("1", picture_.c_str());
    Gdiplus::Image* before = entry.avatarImage.get();
    KNUser& alias = entry;
    entry = alias;
    EXPECT_EQ(entry.avatarImage.get(), before);
    EXPECT_TRUE(Drawable(entry.avatarImage));
}

TEST(RecordsTest, UserPhoneConstructors) {
    const userPhone plain;
    // Without a type argument the type is 0.
    EXPECT_EQ(plain.type, 0);
    const userPhone two("张三", "13800138000");
    EXPECT_EQ(two.name, "张三");
    EXPECT_EQ(two.phone, "13800138000");
    EXPECT_EQ(two.type, 0);
    const userPhone three("李四", "10086", 1);
    EXPECT_EQ(three.name, "李四");
    EXPECT_EQ(three.phone, "10086");
    EXPECT_EQ(three.type, 1);
    EXPECT_TRUE(three.area.IsEmpty() && three.namepy.IsEmpty());
}

TEST(RecordsTest, GroupDoesNotOwnItsMembers) {
    userPhone member("张三", "13800138000", 1);
    {
        FriendGrop group;
        group.members.push_back(&member);
    }
    // Still ours: a group that deleted it would have crashed here or at exit.
    member.name = "王五";
    EXPECT_EQ(member.name, "王五");
}

TEST(RecordsTest, SmallRecords) {
    const SysMsg msg("欢迎", "2024-01-02 03:04:05");
    EXPECT_EQ(msg.message, "欢迎");
    EXPECT_EQ(msg.time, "2024-01-02 03:04:05");
    const KNUserTeam team("0", "已选");
    EXPECT_EQ(team.key, "0");
    EXPECT_EQ(team.name, "已选");
    const userPhoneRecord record;
    EXPECT_EQ(record.calltype, 0);
    EXPECT_TRUE(record.calltime.IsEmpty());
}

}  // namespace
