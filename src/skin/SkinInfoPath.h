// One entry of the online skins' preview list ("PreviewSkin.ini").
#pragma once

#include <afx/CString.h>

namespace SkinInfoPath {

struct SkinPath {
    int index = 0;  // the N of its section [skinN]
    CString Image;  // the preview picture, beside PreviewSkin.ini
    CString Url;    // the skin pack's address
};

}  // namespace SkinInfoPath
