// The emoticons the build draws into the program folder: 105 bitmaps of
// 28 x 28, every one different.
#include "AuxTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The face's pixels as 24-bit rows, or empty when it is no bitmap of 28 x 28.
std::string PixelsOf(const std::string& path) {
    HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                        LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (bitmap == nullptr) return std::string();
    BITMAP info{};
    ::GetObjectA(bitmap, sizeof info, &info);
    std::string pixels;
    if (info.bmWidth == 28 && info.bmHeight == 28 && info.bmBitsPixel == 24 && info.bmBits != nullptr) {
        pixels.assign(static_cast<const char*>(info.bmBits), static_cast<size_t>(info.bmWidthBytes) * 28);
    }
    ::DeleteObject(bitmap);
    return pixels;
}

}  // namespace

TEST(Faces, TheProgramFolderHolds105DifferentFacesOf28By28) {
    std::set<std::string> seen;
    for (int n = 1; n <= 105; ++n) {
        const std::string path = BuiltProgramFolder() + "Face\\" + std::to_string(n) + ".bmp";
        const std::string pixels = PixelsOf(path);
        ASSERT_FALSE(pixels.empty()) << path;
        EXPECT_TRUE(seen.insert(pixels).second) << "face " << n << " repeats another";
        // A face, not an empty square: the corner is background, the middle is not.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(pixels.data());
        const int stride = static_cast<int>(pixels.size() / 28);
        const unsigned char* corner = p;
        const unsigned char* middle = p + 14 * stride + 14 * 3;
        EXPECT_NE(0, std::memcmp(corner, middle, 3)) << n;
    }
    EXPECT_FALSE(PathExists(BuiltProgramFolder() + "Face\\106.bmp"));
    EXPECT_FALSE(PathExists(BuiltProgramFolder() + "Face\\0.bmp"));
}
