// One tile of the skin chooser: its picture and, for an online skin, the
// pack's address and the preview picture's path.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"

#include <afx/CString.h>

struct skinPath {
    GdiplusImagePtr image;
    CString url;          // empty for a built-in skin
    CString previewPath;  // empty for a built-in skin
};
