/*
 * Reads and writes the start-with-Windows value in the registry, each key handle held by
 * afx::RegistryKey so that it closes on every return path. SetAutoRun opens the Run key through
 * OpenRunKey, creating it only when turning the value on, and then writes or deletes the value.
 * ReadAutoRun opens the key for querying only. GetModulePath and AppDirectoryOf give the path that
 * the value names and that path's folder.
 */
#include "Kestrin.UI.Dialogs/SettingsAndSkins/AutoRunSetting.h"

#include <afx/HandleOwners.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

// Opens the run key, or creates it; status is the registry's answer.
afx::RegistryKey OpenRunKey(HKEY root, const CString& subKey, bool create, LONG* status) {
    HKEY key = nullptr;
    const LONG result =
        create ? ::RegCreateKeyExA(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | KEY_QUERY_VALUE,
                                   nullptr, &key, nullptr)
               : ::RegOpenKeyExA(root, subKey, 0, KEY_SET_VALUE | KEY_QUERY_VALUE, &key);
    *status = result;
    // A failed open returns an empty key, which callers test with !key, while status keeps the
    // registry's error code so that SetAutoRun can tell a missing key from any other failure.
    return afx::RegistryKey(result == ERROR_SUCCESS ? key : nullptr);
}

}  // namespace

bool SetAutoRun(bool on, const CString& path, const RunKeyPlace& place) {
    if (on) {
        LONG status = ERROR_SUCCESS;
        const afx::RegistryKey key = OpenRunKey(place.root, place.subKey, true, &status);
        if (!key) return false;
        const CString quoted = "\"" + path + "\"";
        // The byte count includes the terminating zero, which GetLength() leaves out: a quoted
        // path of 30 characters writes 31 bytes.
        const LONG result =
            ::RegSetValueExA(key.get(), place.valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(quoted.GetString()),
                             static_cast<DWORD>(quoted.GetLength() + 1));
        return result == ERROR_SUCCESS;
    }
    LONG status = ERROR_SUCCESS;
    const afx::RegistryKey key = OpenRunKey(place.root, place.subKey, false, &status);
    // Turning off when there is no Run key at all counts as success, since there is nothing to
    // remove; any other open error, such as denied access, reports failure.
    if (!key) return status == ERROR_FILE_NOT_FOUND;
    const LONG result = ::RegDeleteValueA(key.get(), place.valueName);
    // A value that is already absent also counts as removed, so turning off twice succeeds both
    // times.
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

CString ReadAutoRun(const RunKeyPlace& place) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(place.root, place.subKey, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return CString();
    const afx::RegistryKey key(opened);
    char data[1024] = {};
    // One byte less than the buffer: the zeroed last byte keeps data terminated even when the
    // stored string was written without its own zero.
    DWORD size = sizeof data - 1;
    DWORD type = 0;
    const LONG result =
        ::RegQueryValueExA(key.get(), place.valueName, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    // Only REG_SZ is accepted; an expandable or binary value reads as empty, the same as a missing
    // one.
    if (result != ERROR_SUCCESS || type != REG_SZ) return CString();
    return CString(data);
}

CString GetModulePath() {
    char path[MAX_PATH + 1] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    // GetModuleFileNameA returns the buffer size when it truncates, so a length of MAX_PATH is
    // refused rather than returned cut short.
    return length > 0 && length < MAX_PATH ? CString(path) : CString();
}

CString AppDirectoryOf(const CString& modulePath) {
    const int slash = modulePath.ReverseFind('\\');
    // The file's own name: a folder called "vonari.exe" on the way is no match.
    if (slash < 0 || modulePath.Mid(slash + 1) != "vonari.exe") return CString();
    // The trailing backslash is kept: for "C:\App\" followed by the expected file name, the slash
    // is at index 6 and Left(7) gives "C:\App\".
    return modulePath.Left(slash + 1);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
