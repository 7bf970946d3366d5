// Puts a downloaded skin pack in place: unpacked into a temporary folder
// first, only what lies under the pack's own folder is taken, and it never
// replaces anything of the default skin.
#pragma once

#include <afx/CString.h>

class SkinPackInstaller {
public:
    // The file left in every folder installed from a pack: only such a folder
    // may be replaced by a later pack of the same name.
    static const char* const kMarkerName;

    // `base` is the folder packs go into (with its backslash).
    explicit SkinPackInstaller(const CString& base) : m_base(base) {}

    // Unpacks `zipPath` and moves its folder `name` to base + name. False,
    // with nothing changed under base, when the pack does not unpack whole,
    // has no such folder, or base + name is a folder no pack put there.
    bool Install(const CString& zipPath, const CString& name);

    // A pack's or folder's name as the web site may give it: letters,
    // digits, '_' and '-', not a device name.
    static bool IsPlainName(const CString& name);
    // "name.zip" with a plain name; `name` gets it without the ".zip".
    static bool IsPlainPackFile(const CString& file, CString* name = nullptr);
    // Removes a folder with everything in it, read-only files included.
    static void RemoveTree(const CString& folder);

private:
    CString m_base;
};
