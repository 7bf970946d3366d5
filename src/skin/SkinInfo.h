// The process-wide skin record: every picture, colour and the interface font
// that the skinned windows read. Its fields are named after the skin file's
// sections and keys and are generated from SkinTable.inc.
#pragma once

#include <afx/CString.h>
#include <afx/CStringArray.h>
#include <afx/CFont.h>

namespace Kestrin {
namespace UI {

enum class SkinValueKind { Joined, Plain, Colour, List };

template <SkinValueKind K>
struct SkinFieldType {
    using type = CString;
};
template <>
struct SkinFieldType<SkinValueKind::Colour> {
    using type = COLORREF;
};
template <>
struct SkinFieldType<SkinValueKind::List> {
    using type = CStringArray;
};

class SkinInfo {
public:
    SkinInfo();
    virtual ~SkinInfo() = default;
    SkinInfo(const SkinInfo&) = delete;
    SkinInfo& operator=(const SkinInfo&) = delete;

    // Fills the record from a full skin file; runs once, on a new record.
    void Load(const CString& iniPath);
    // Overlays a theme file: only the keys a theme may change, empty values
    // skipped. A file that does not exist changes nothing.
    void LoadTheme(const CString& iniPath);
    // The folder plain file names and fixed picture names are joined to: always
    // the folder of the file given to Load.
    CString GetSkinDirectory() const;

    bool ThemeApplied = false;
    CString CurrentSkinDirectory;
    CString BaseSkinDirectory;

#define SKIN_ENTRY(kind, field, section, key, overlay) \
    SkinFieldType<SkinValueKind::kind>::type field{};
#include "skin/SkinTable.inc"
#undef SKIN_ENTRY

    // 13-pixel 宋体, made once and never changed by a skin.
    CFont UIFont;
};

// The folder of a path: up to and including its last backslash, or empty.
CString FolderOfPath(const CString& path);
// Whether a theme file is there where the profile functions will read it.
bool ThemeFileExists(const CString& iniPath);

}  // namespace UI
}  // namespace Kestrin
