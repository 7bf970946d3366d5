/*
 * Builds the shell request for the updater and runs it from a worker thread. RunUpdaterThread
 * checks that the updater exists as a file in the folder. It then asks the shell to open it with
 * the parameters, using the folder as the working directory, and reports a missing file or a
 * refused launch through notice.
 */
#include "Kestrin.UI.Dialogs/SettingsAndSkins/LaunchRecord.h"

#include <afx/IShellLauncher.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

const char kUpdaterMissingText[] = "未找到升级程序VUpdate.exe";
const char kUpdaterFailedText[] = "升级程序启动失败";

LaunchRecord::LaunchRecord(const char* file, const char* parameters, const char* directory)
    : file(file != nullptr ? file : ""),
      parameters(parameters != nullptr ? parameters : ""),
      directory(directory != nullptr ? directory : "") {}

HINSTANCE LaunchRecord::ShellOpen() const {
    return AfxShellExecute(nullptr, "open", file, parameters, directory, SW_SHOWNORMAL);
}

DWORD RunUpdaterThread(const CString& folder, const CString& parameters,
                       const std::function<void(const CString&)>& notice) {
    const LaunchRecord launch(folder + "VUpdate.exe", parameters, folder);
    const DWORD attributes = ::GetFileAttributesA(launch.file);
    // A folder of that name counts as missing too.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        if (notice) notice(kUpdaterMissingText);
        return 0;
    }
    // With no notice given, a failure goes unreported.
    if (!LaunchRecord::Started(launch.ShellOpen()) && notice) notice(kUpdaterFailedText);
    return 0;
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
