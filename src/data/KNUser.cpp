#include "data/KNUser.h"

#include <vector>

namespace Kestrin {
namespace Data {

namespace {

std::unique_ptr<Gdiplus::Image> LoadImageFile(const CString& path) {
    // The path is in the thread's ANSI code page; GDI+ takes UTF-16.
    const int n = MultiByteToWideChar(CP_THREAD_ACP, 0, path.GetString(), -1, nullptr, 0);
    std::vector<wchar_t> wide(n > 0 ? n : 1, L'\0');
    if (n > 0) MultiByteToWideChar(CP_THREAD_ACP, 0, path.GetString(), -1, wide.data(), n);
    return std::unique_ptr<Gdiplus::Image>(new Gdiplus::Image(wide.data()));
}

std::unique_ptr<Gdiplus::Image> CloneImage(const std::unique_ptr<Gdiplus::Image>& source) {
    if (!source) return nullptr;
    std::unique_ptr<Gdiplus::Image> clone(source->Clone());
    // MinGW's Clone gives null for an image that never loaded (a missing or
    // empty path); the copy still gets an image object, one that only carries
    // a failed status, as the source has.
    if (!clone) clone = LoadImageFile(CString());
    return clone;
}

}  // namespace

KNUser::KNUser() = default;

KNUser::KNUser(const CString& number_, const CString& displayName_, const CString& avatarPath,
               const CString& statusText_, const CString& button1Path,
               const CString& button2Path, _LinphoneFriend* sipFriend_, int kind_,
               const CString& caption1_, const CString& caption4_, const CString& caption2_,
               const CString& caption3_, int rowMode_, const CString& button3Path,
               const CString& markPath, CWnd* owner_)
    : sipFriend(sipFriend_),
      kind(kind_),
      avatarImage(LoadImageFile(avatarPath)),
      buttonImage1(LoadImageFile(button1Path)),
      buttonImage2(LoadImageFile(button2Path)),
      buttonImage3(LoadImageFile(button3Path)),
      markImage(LoadImageFile(markPath)),
      number(number_),
      displayName(displayName_),
      statusText(statusText_),
      caption1(caption1_),
      caption2(caption2_),
      caption3(caption3_),
      caption4(caption4_),
      owner(owner_),
      rowMode(rowMode_) {}

KNUser::KNUser(const KNUser& other) : KNUser() { *this = other; }

KNUser& KNUser::operator=(const KNUser& other) {
    if (this == &other) return *this;
    // Clone first: the old images go only once the new ones exist.
    auto avatar = CloneImage(other.avatarImage);
    auto button1 = CloneImage(other.buttonImage1);
    auto button2 = CloneImage(other.buttonImage2);
    auto button3 = CloneImage(other.buttonImage3);
    auto mark = CloneImage(other.markImage);
    avatarImage = std::move(avatar);
    buttonImage1 = std::move(button1);
    buttonImage2 = std::move(button2);
    buttonImage3 = std::move(button3);
    markImage = std::move(mark);
    sipFriend = other.sipFriend;
    kind = other.kind;
    shakeAvatar = other.shakeAvatar;
    number = other.number;
    teamKey = other.teamKey;
    displayName = other.displayName;
    statusText = other.statusText;
    caption1 = other.caption1;
    caption2 = other.caption2;
    caption3 = other.caption3;
    caption4 = other.caption4;
    owner = other.owner;
    rowMode = other.rowMode;
    return *this;
}

KNUser::~KNUser() = default;

}  // namespace Data
}  // namespace Kestrin
