#include "UserHand.h"

#include "../support/PumpWhileWaiting.h"
#include "../support/TestPaths.h"

#include <fstream>

namespace {

// The hand gives up on a command that has not ended by then: xdotool
// itself never takes long, so this only bounds a broken display.
constexpr DWORD kCommandTimeoutMs = 60000;

// A press's time as the program reads it can lie a little after this
// process's clock at the press: counted from a little later.
constexpr DWORD kStampLeadMs = 20;

bool FileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Number(LONG n) { return std::to_string(n); }

// Single-quoted for the shell.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

}  // namespace

std::string UnixPathOf(const std::string& windowsPath) {
    if (windowsPath.size() < 3 || (windowsPath[0] != 'Z' && windowsPath[0] != 'z') || windowsPath[1] != ':') {
        return std::string();
    }
    std::string out = windowsPath.substr(2);
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

UserHand::UserHand() {
    folder_ = test_paths::BuildDir() + "tests\\e2e\\hand-" + test_paths::ProcessTag() + "\\";
    ::CreateDirectoryA(folder_.c_str(), nullptr);
    unixFolder_ = UnixPathOf(folder_);
}

bool UserHand::Run(const std::string& line) {
    if (unixFolder_.empty()) return false;
    const std::string name = "step" + std::to_string(++serial_);
    const std::string done = folder_ + name + ".done";
    ::DeleteFileA(done.c_str());
    {
        std::ofstream script(folder_ + name + ".sh", std::ios::binary);
        // The status lands in a file renamed into place, so a half-written
        // file is never read.
        script << line << "\necho $? > " << Quoted(unixFolder_ + name + ".tmp") << " && mv "
               << Quoted(unixFolder_ + name + ".tmp") << " " << Quoted(unixFolder_ + name + ".done") << "\n";
        if (!script) return false;
    }
    // Wine runs a program that is no Windows program as a Unix process; it
    // inherits the session's DISPLAY.
    std::string command = "/bin/sh " + unixFolder_ + name + ".sh";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string buffer = command;
    if (!::CreateProcessA("Z:\\bin\\sh", &buffer[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process)) {
        return false;
    }
    if (process.hThread != nullptr) ::CloseHandle(process.hThread);
    if (process.hProcess != nullptr) ::CloseHandle(process.hProcess);
    // A Unix process gives Wine no handle to wait on: wait for its report.
    const DWORD start = ::GetTickCount();
    while (!FileExists(done)) {
        if (::GetTickCount() - start > kCommandTimeoutMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    }
    std::ifstream status(done);
    int code = -1;
    status >> code;
    status.close();
    ::DeleteFileA(done.c_str());
    ::DeleteFileA((folder_ + name + ".sh").c_str());
    return code == 0;
}

// The pointer moved there and the move seen by the X server. xdotool's
// "--sync" waits for the pointer to leave where it stands, so a move to
// where it already is would wait out xdotool's own 15 s: that one is skipped.
std::string UserHand::MoveLine(POINT at) {
    const std::string x = Number(at.x), y = Number(at.y);
    return "{ eval \"$(xdotool getmouselocation --shell)\"; if [ \"$X\" = " + x + " ] && [ \"$Y\" = " + y +
           " ]; then :; else xdotool mousemove --sync " + x + " " + y + "; fi; }";
}

// Polls the display until the X window under the pointer is `xwindow`, for
// at most about five seconds; it ends with status 0 either way.
std::string UserHand::UnderPointerLine(unsigned long long xwindow) {
    return "{ n=0; while [ $n -lt 100 ]; do eval \"$(xdotool getmouselocation --shell)\"; [ \"$WINDOW\" = " +
           std::to_string(xwindow) + " ] && break; n=$((n + 1)); sleep 0.05; done; }";
}

bool UserHand::Pressing(POINT at, const std::string& afterMove, bool doubleClick) {
    const DWORD wait = spacing_.WaitBefore(at, ::GetTickCount());
    if (wait != 0) {
        PumpWhileWaiting([&] { return spacing_.WaitBefore(at, ::GetTickCount()) == 0; }, wait + 1000, 20);
    }
    std::string line = MoveLine(at);
    if (under_ != 0) line += " && " + UnderPointerLine(under_);
    under_ = 0;
    const bool ran = Run(line + " && " + afterMove);
    // The presses were made by the time the line reports its end.
    spacing_.Made(at, ::GetTickCount() + kStampLeadMs, doubleClick);
    return ran;
}

bool UserHand::Click(POINT at) { return Pressing(at, "xdotool click 1"); }

bool UserHand::DoubleClick(POINT at, int gapMs) {
    // Both presses from one xdotool: nothing of this side comes between them.
    return Pressing(at, "xdotool click --repeat 2 --delay " + std::to_string(gapMs) + " 1", true);
}

bool UserHand::SecondClick(POINT at) {
    const bool ran = Run(MoveLine(at) + " && xdotool click 1");
    spacing_.Made(at, ::GetTickCount() + kStampLeadMs, true);
    return ran;
}

bool UserHand::ClickAsItShows(POINT at, const std::string& name, int timeoutSeconds) {
    // Asked of the display over and over, a few milliseconds apart.
    const std::string shown = "xdotool search --onlyvisible --name " + Quoted(name) + " >/dev/null";
    return Pressing(at, "timeout " + std::to_string(timeoutSeconds) + " sh -c " +
                            Quoted("until " + shown + "; do :; done") + " && xdotool click 1");
}

bool UserHand::RightClick(POINT at) { return Run(MoveLine(at) + " && xdotool click 3"); }

bool UserHand::MoveTo(POINT at) { return Run(MoveLine(at)); }

bool UserHand::Press(POINT at) { return Pressing(at, "xdotool mousedown 1"); }

bool UserHand::Release() { return Run("xdotool mouseup 1"); }

bool UserHand::Drag(POINT from, POINT to) {
    return Pressing(from, "xdotool mousedown 1 && " + MoveLine(to) + " && xdotool mouseup 1");
}

bool UserHand::DragAwayAndBack(POINT at, POINT away) {
    return Pressing(at, "xdotool mousedown 1 && " + MoveLine(away) + " && " + MoveLine(at) + " && xdotool mouseup 1");
}

bool UserHand::Type(const std::string& text) { return Run("xdotool type --delay 30 -- " + Quoted(text)); }

bool UserHand::Key(const std::string& keys) { return Run("xdotool key --delay 30 " + keys); }

bool UserHand::ClearField() { return Key("End shift+Home BackSpace"); }

bool UserHand::Shoot(const std::string& windowsPath, const RECT& area) {
    const std::string target = UnixPathOf(windowsPath);
    if (target.empty()) return false;
    const std::string crop = Number(area.right - area.left) + "x" + Number(area.bottom - area.top) + "+" +
                             Number(area.left) + "+" + Number(area.top);
    // A window not painted yet shows black: that picture is no picture.
    return Run("import -window root -crop " + crop + " +repage " + Quoted(target) + " && test \"$(convert " +
               Quoted(target) + " -format '%[fx:mean>0.2]' info:)\" = 1");
}
