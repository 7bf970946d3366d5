// The skin singleton: the skins folder, the default skin folder and the
// current skin record, created on first use and kept for the process's life.
#pragma once

#include "skin/SkinInfo.h"
#include "skin/SkinPictures.h"

#include <afx/CString.h>

#include <memory>

namespace Kestrin {
namespace UI {

class SkinManager {
public:
    // The process's manager; reads config.ini beside the executable.
    static SkinManager* Instance();

    // A manager that takes [state_config] and [theme] from the named settings
    // file beside the executable. Instance() uses "config.ini"; tests give
    // their own file so that they never touch the user's.
    explicit SkinManager(const CString& configFileName);
    virtual ~SkinManager() = default;
    SkinManager(const SkinManager&) = delete;
    SkinManager& operator=(const SkinManager&) = delete;

    SkinInfo* GetSkinInfo() { return CurrentSkin.get(); }
    // Overlays a skin file and remembers it in [theme]. A file that does not
    // exist is neither applied nor remembered. Windows are not notified.
    void ApplyTheme(const CString& iniPath);

    CString SkinsDirectory;
    CString DefaultSkinDirectory;
    std::unique_ptr<SkinInfo> CurrentSkin;
    // The decoded pictures the windows share.
    SkinPictures Pictures;

private:
    CString configFileName_;
};

}  // namespace UI
}  // namespace Kestrin
