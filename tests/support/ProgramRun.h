// vonari.exe itself under Wine, for end-to-end tests and benchmarks: a copy
// of the program folder with settings for the given stand-ins, a run of it
// started from another folder, its windows found by title and asked through
// the test probe.
#pragma once

#include <windows.h>

#include <string>

// A copy of the build's program folder in a temporary folder.
class ProgramFolderCopy {
public:
    // serviceIniLines: "Key=Value" lines that replace the shipped settings'
    // keys (StandIns::ServiceIniLines); empty keeps them.
    explicit ProgramFolderCopy(const std::string& serviceIniLines);
    ~ProgramFolderCopy();
    ProgramFolderCopy(const ProgramFolderCopy&) = delete;
    ProgramFolderCopy& operator=(const ProgramFolderCopy&) = delete;

    bool Ok() const { return ok_; }
    // With its final backslash.
    const std::string& Path() const { return path_; }
    std::string File(const char* name) const { return path_ + name; }
    std::string Exe() const { return path_ + "vonari.exe"; }

private:
    std::string root_;
    std::string path_;
    bool ok_ = false;
};

class ProgramRun {
public:
    // Starts the program with the probe switched on, its current folder
    // elsewhere (startFolder, or the temporary folder).
    ProgramRun(const std::string& exe, const std::string& startFolder);
    // Ends a program still running: WM_CLOSE to its host, then, if it will
    // not go, it is terminated.
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool Started() const { return process_.hProcess != nullptr; }
    DWORD ProcessId() const { return process_.dwProcessId; }
    // The program's first thread: its user-interface thread.
    DWORD ThreadId() const { return process_.dwThreadId; }
    HANDLE Process() const { return process_.hProcess; }

    // A top-level window of this run with the title (GBK), or null.
    HWND FindWindowTitled(const char* title, bool visibleOnly = false) const;
    // Waits for a window that answers the probe, looking again every pollMs;
    // null after the time-out.
    HWND WaitForWindow(const char* title, bool visible, DWORD timeoutMs = 30000, DWORD pollMs = 50) const;
    // Waits for the process to end; its exit code, or -1 on time-out.
    long WaitForExit(DWORD timeoutMs = 30000) const;
    // Asks the host to close (WM_CLOSE) and waits for the end.
    long Close(DWORD timeoutMs = 30000);

private:
    PROCESS_INFORMATION process_{};
};

// The probe's snapshot of a window of another process (JSON, UTF-8); empty
// when it did not answer.
std::string ProbeSnapshot(HWND window, DWORD timeoutMs = 5000);
