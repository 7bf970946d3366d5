#include "Kestrin.UI.Dialogs/AutoRunSetting.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

class OpenKey {
public:
    OpenKey(HKEY root, const CString& subKey, bool create) {
        const LONG result =
            create ? ::RegCreateKeyExA(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | KEY_QUERY_VALUE,
                                       nullptr, &key_, nullptr)
                   : ::RegOpenKeyExA(root, subKey, 0, KEY_SET_VALUE | KEY_QUERY_VALUE, &key_);
        status_ = result;
        if (result != ERROR_SUCCESS) key_ = nullptr;
    }
    ~OpenKey() {
        if (key_ != nullptr) ::RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    HKEY get() const { return key_; }
    LONG status() const { return status_; }

private:
    HKEY key_ = nullptr;
    LONG status_ = ERROR_SUCCESS;
};

}  // namespace

bool SetAutoRun(bool on, const CString& path, const RunKeyPlace& place) {
    if (on) {
        OpenKey key(place.root, place.subKey, true);
        if (key.get() == nullptr) return false;
        const CString quoted = "\"" + path + "\"";
        const LONG result =
            ::RegSetValueExA(key.get(), place.valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(quoted.GetString()),
                             static_cast<DWORD>(quoted.GetLength() + 1));
        return result == ERROR_SUCCESS;
    }
    OpenKey key(place.root, place.subKey, false);
    if (key.get() == nullptr) return key.status() == ERROR_FILE_NOT_FOUND;
    const LONG result = ::RegDeleteValueA(key.get(), place.valueName);
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

CString ReadAutoRun(const RunKeyPlace& place) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(place.root, place.subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return CString();
    char data[1024] = {};
    DWORD size = sizeof data - 1;
    DWORD type = 0;
    const LONG result = ::RegQueryValueExA(key, place.valueName, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    ::RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ) return CString();
    return CString(data);
}

CString GetModulePath() {
    char path[MAX_PATH + 1] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return length > 0 && length < MAX_PATH ? CString(path) : CString();
}

CString AppDirectoryOf(const CString& modulePath) {
    const int slash = modulePath.ReverseFind('\\');
    // The file's own name: a folder called "vonari.exe" on the way is no match.
    if (slash < 0 || modulePath.Mid(slash + 1) != "vonari.exe") return CString();
    return modulePath.Left(slash + 1);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
