// One entry of an owner-painted list. Each list puts its own data into the
// same slots (a contact, a group member, a call, a call group); the tree keeps
// a copy of the entry and paints it in the list's style.
#pragma once

#include <afx/CString.h>

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

struct _LinphoneFriend;
class CWnd;

namespace Kestrin {
namespace Data {

class KNUser {
public:
    KNUser();
    // Each path is loaded as a GDI+ image; an empty or missing file still gives
    // an image object, one that only carries a failed status (GDI+ must be
    // started before this constructor runs).
    KNUser(const CString& number, const CString& displayName, const CString& avatarPath,
           const CString& statusText, const CString& button1Path, const CString& button2Path,
           _LinphoneFriend* sipFriend, int kind, const CString& caption1,
           const CString& caption4, const CString& caption2, const CString& caption3,
           int rowMode, const CString& button3Path, const CString& markPath, CWnd* owner);
    KNUser(const KNUser& other);
    // Copies every value and gives this entry its own clones of the images.
    KNUser& operator=(const KNUser& other);
    virtual ~KNUser();

    _LinphoneFriend* sipFriend = nullptr;  // not owned
    int kind = 0;                          // defined by each list
    bool shakeAvatar = false;
    std::unique_ptr<Gdiplus::Image> avatarImage;
    std::unique_ptr<Gdiplus::Image> buttonImage1;
    std::unique_ptr<Gdiplus::Image> buttonImage2;
    std::unique_ptr<Gdiplus::Image> buttonImage3;
    std::unique_ptr<Gdiplus::Image> markImage;
    CString number;       // the entry's key in its tree
    CString teamKey;      // group node key, set by the tree on its own copy
    CString displayName;
    CString statusText;
    CString caption1;
    CString caption2;
    CString caption3;
    CString caption4;
    CWnd* owner = nullptr;  // not owned
    int rowMode = 0;
};

}  // namespace Data
}  // namespace Kestrin
