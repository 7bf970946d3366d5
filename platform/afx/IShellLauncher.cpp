/*
 * Supplies the process-wide system launcher behind the seam, passing every argument unchanged to
 * ShellExecuteA and returning its result.
 */
#include <afx/IShellLauncher.h>

#include <shellapi.h>

namespace {
class SystemShellLauncher : public IShellLauncher {
public:
    HINSTANCE Execute(HWND owner, const char* operation, const char* file,
                      const char* parameters, const char* directory, int show) override {
        return ShellExecuteA(owner, operation, file, parameters, directory, show);
    }
};
}  // namespace

IShellLauncher& IShellLauncher::System() {
    static SystemShellLauncher launcher;
    return launcher;
}
