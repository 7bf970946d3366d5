#include "skin/SkinInfo.h"

#include "core/FileHelpers.h"
#include "skin/ReadIniString.h"

#include <cstdio>

namespace Kestrin {
namespace UI {

namespace {

// One key of the table with the field it fills.
struct SkinKey {
    SkinValueKind kind;
    const char* section;
    const char* key;
    bool theme;
    CString SkinInfo::*text;
    COLORREF SkinInfo::*colour;
    CStringArray SkinInfo::*list;
};

constexpr bool Theme = true;
constexpr bool Fixed = false;

SkinKey MakeKey(SkinValueKind kind, const char* section, const char* key, bool theme,
                CString SkinInfo::*field) {
    return {kind, section, key, theme, field, nullptr, nullptr};
}
SkinKey MakeKey(SkinValueKind kind, const char* section, const char* key, bool theme,
                COLORREF SkinInfo::*field) {
    return {kind, section, key, theme, nullptr, field, nullptr};
}
SkinKey MakeKey(SkinValueKind kind, const char* section, const char* key, bool theme,
                CStringArray SkinInfo::*field) {
    return {kind, section, key, theme, nullptr, nullptr, field};
}

const SkinKey kKeys[] = {
#define SKIN_ENTRY(kind, field, section, key, overlay) \
    MakeKey(SkinValueKind::kind, section, key, overlay, &SkinInfo::field),
#include "skin/SkinTable.inc"
#undef SKIN_ENTRY
};

constexpr int kListKeys = 50;

// The numbers of one Load or LoadTheme: a colour key that does not parse
// whole keeps what the key before it left, as the scan does.
struct ColourScan {
    int red = -1;
    int green = -1;
    int blue = -1;

    COLORREF Parse(const CString& value) {
        std::sscanf(value, "%d,%d,%d", &red, &green, &blue);
        return static_cast<COLORREF>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
    }
};

void ReadList(SkinInfo& info, const CString& file, const SkinKey& k) {
    CStringArray& list = info.*(k.list);
    for (int n = 0; n < kListKeys; ++n) {
        CString key;
        key.Format("%d", n);
        CString value;
        ReadIniString(file, k.section, key, value);
        // A gap does not end the list.
        if (!value.IsEmpty()) {
            list.Add(info.CurrentSkinDirectory + value);
        }
    }
}

}  // namespace

bool ThemeFileExists(const CString& iniPath) {
    // The profile functions read a name without a folder from the Windows
    // folder, so that is where such a theme has to be.
    if (iniPath.Find('\\') < 0) {
        char windows[MAX_PATH + 1] = {};
        const UINT n = GetWindowsDirectoryA(windows, MAX_PATH);
        if (n == 0 || n > MAX_PATH) {
            return false;
        }
        return FileExists(CString(windows) + "\\" + iniPath);
    }
    return FileExists(iniPath);
}

CString FolderOfPath(const CString& path) {
    const int slash = path.ReverseFind('\\');
    return slash < 0 ? CString() : path.Left(slash + 1);
}

SkinInfo::SkinInfo() {
    UIFont.CreateFont(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "宋体");
}

void SkinInfo::Load(const CString& iniPath) {
    CurrentSkinDirectory = FolderOfPath(iniPath);
    BaseSkinDirectory = CurrentSkinDirectory;
    ColourScan scan;
    for (const SkinKey& k : kKeys) {
        if (k.kind == SkinValueKind::List) {
            ReadList(*this, iniPath, k);
            continue;
        }
        CString value;
        ReadIniString(iniPath, k.section, k.key, value);
        switch (k.kind) {
        case SkinValueKind::Joined:
            this->*(k.text) = CurrentSkinDirectory + value;
            break;
        case SkinValueKind::Plain:
            this->*(k.text) = value;
            break;
        case SkinValueKind::Colour:
            this->*(k.colour) = scan.Parse(value);
            break;
        case SkinValueKind::List:
            break;
        }
    }
}

void SkinInfo::LoadTheme(const CString& iniPath) {
    // A theme that is not there must not move the folder its pictures are
    // taken from, or every later window would look for them in the void.
    if (!ThemeFileExists(iniPath)) {
        return;
    }
    ThemeApplied = true;
    CurrentSkinDirectory = FolderOfPath(iniPath);
    ColourScan scan;
    for (const SkinKey& k : kKeys) {
        if (!k.theme) {
            continue;
        }
        if (k.kind == SkinValueKind::List) {
            ReadList(*this, iniPath, k);
            continue;
        }
        CString value;
        ReadIniString(iniPath, k.section, k.key, value);
        if (k.kind == SkinValueKind::Colour) {
            // Parsed always, so the numbers carry over as in a full load.
            const COLORREF c = scan.Parse(value);
            if (!value.IsEmpty()) {
                this->*(k.colour) = c;
            }
            continue;
        }
        if (value.IsEmpty()) {
            continue;
        }
        if (k.kind == SkinValueKind::Joined) {
            this->*(k.text) = CurrentSkinDirectory + value;
        } else {
            this->*(k.text) = value;
        }
    }
}

CString SkinInfo::GetSkinDirectory() const {
    return ThemeApplied ? BaseSkinDirectory : CurrentSkinDirectory;
}

}  // namespace UI
}  // namespace Kestrin
