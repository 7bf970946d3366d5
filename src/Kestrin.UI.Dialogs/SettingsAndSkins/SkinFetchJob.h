// One download and unpacking of the skin chooser, on a thread of its own so
// the program keeps answering while a site is slow. The outcome comes back
// on the user-interface thread through its queue, unless the job was called
// off first (the chooser closed) or the chooser's window is gone.
#pragma once

#include "core/DownloadFile.h"
#include "base/OwnedThreads.h"

#include <afx/CString.h>
#include <afx/CWndLife.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class SkinFetchJob {
public:
    struct Request {
        CString url;      // what to download (with its cache-breaking query)
        CString zipPath;  // where the pack is saved
        CString base;     // the folder packs go into (with its backslash)
        CString name;     // the pack's own folder in it
        // An online skin: a pack saved before is unpacked again rather than
        // downloaded, and downloaded again when that fails.
        bool reuseSavedPack = false;
        DWORD stepTimeoutMs = 30000;
        // The whole job, waiting for an earlier one included.
        DWORD totalMs = 120000;
        // The most the pack may weigh as downloaded.
        unsigned long long maxBytes = 32ULL * 1024 * 1024;
    };
    struct Outcome {
        bool installed = false;  // the pack's folder is in place
        DownloadResult download = kDownloadDone;  // also when no download was needed
    };
    using Done = std::function<void(const Outcome&)>;

    // Starts the job on a thread of `threads`; `done` runs on the
    // user-interface thread while the window lives. Jobs run one after
    // another: a job that was called off still finishes its step.
    static std::shared_ptr<SkinFetchJob> Start(const Request& request, const CWndLife& window, Done done,
                                               OwnedThreads& threads);
    // On the user-interface thread: `done` will not run, and the download
    // stops at its next step.
    void Cancel() { m_cancelled = true; }
    bool Cancelled() const { return m_cancelled; }

    // Jobs whose thread has not ended yet, in the whole process.
    static int Running();

    // A saved pack: unpacked (true when whole), a folder of that name (true),
    // or nothing there (false). Any thread.
    static bool EnsureUnpacked(const CString& path, const CString& base);
    // The pack put in place under base, its own folder only; a pack that is
    // refused is deleted, so it is not tried again. Any thread.
    static bool InstallPack(const CString& zipPath, const CString& base, const CString& name);

    SkinFetchJob() = default;
    SkinFetchJob(const SkinFetchJob&) = delete;
    SkinFetchJob& operator=(const SkinFetchJob&) = delete;

private:
    Outcome Run(const Request& request);

    std::atomic<bool> m_cancelled{false};
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
