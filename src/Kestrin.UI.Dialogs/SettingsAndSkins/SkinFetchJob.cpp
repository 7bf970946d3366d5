/*
 * Runs one skin-pack fetch on a worker thread. Start counts the job in g_running; the thread runs
 * Run, then posts done to the UI thread unless the job was cancelled, and checks again there
 * before calling it. Run waits for the process-wide mutex in 50 ms slices, giving up on cancel or
 * when totalMs runs out. It then either reuses a saved pack or downloads with the time that is
 * left, and installs the result. The shared SkinFetchJob carries only the cancel flag, which the
 * download also reads through its limits.
 */
#include "Kestrin.UI.Dialogs/SettingsAndSkins/SkinFetchJob.h"

#include "core/DownloadFile.h"
#include "skin/SkinPackInstaller.h"

#include <afx/CUiQueue.h>
#include <afx/HandleOwners.h>
#include <afx/IClock.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

std::atomic<int> g_running{0};
// Two jobs never write the same pack or folder at once.
std::timed_mutex g_oneAtATime;

CString LastPart(const CString& path) {
    // With no separator both finds give -1, so Mid(0) returns the whole path.
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Mid(slash + 1);
}

}  // namespace

int SkinFetchJob::Running() { return g_running.load(); }

bool SkinFetchJob::InstallPack(const CString& zipPath, const CString& base, const CString& name) {
    SkinPackInstaller installer(base);
    if (installer.Install(zipPath, name)) return true;
    ::DeleteFileA(zipPath);
    return false;
}

bool SkinFetchJob::EnsureUnpacked(const CString& path, const CString& base) {
    WIN32_FIND_DATAA found{};
    if (!afx::FindHandle(::FindFirstFileA(path, &found))) return false;
    // A folder of that name means the pack is already unpacked.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return true;
    // Only an entry with the archive attribute is treated as a pack file; anything else gives
    // false.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE) {
        CString name;
        if (!SkinPackInstaller::IsPlainPackFile(LastPart(path), &name)) return false;
        return InstallPack(path, base, name);
    }
    return false;
}

SkinFetchJob::Outcome SkinFetchJob::Run(const Request& request) {
    const DWORD start = AfxGetTickCount();
    Outcome outcome;
    std::unique_lock<std::timed_mutex> turn(g_oneAtATime, std::defer_lock);
    // A job called off while it waits for its turn ends without it.
    while (!turn.try_lock_for(std::chrono::milliseconds(50))) {
        if (m_cancelled) return outcome;
        // DWORD subtraction gives the elapsed time even across a tick-count wrap.
        if (AfxGetTickCount() - start >= request.totalMs) {
            outcome.download = kDownloadTooLong;
            return outcome;
        }
    }
    if (m_cancelled) return outcome;
    if (request.reuseSavedPack && EnsureUnpacked(request.zipPath, request.base)) {
        outcome.installed = true;
        return outcome;
    }
    // Example: with totalMs 120000 and 20000 spent waiting, the download gets 100000.
    const DWORD spent = AfxGetTickCount() - start;
    if (spent >= request.totalMs) {
        outcome.download = kDownloadTooLong;
        return outcome;
    }
    DownloadLimits limits;
    limits.stepTimeoutMs = request.stepTimeoutMs;
    limits.totalMs = request.totalMs - spent;
    limits.maxBytes = request.maxBytes;
    limits.cancel = &m_cancelled;
    outcome.download = DownloadFile(request.url, request.zipPath, limits);
    // A failed or cancelled download skips the install, but its result stays in the outcome.
    if (outcome.download != kDownloadDone || m_cancelled) return outcome;
    outcome.installed = InstallPack(request.zipPath, request.base, request.name);
    return outcome;
}

std::shared_ptr<SkinFetchJob> SkinFetchJob::Start(const Request& request, const CWndLife& window, Done done,
                                                  OwnedThreads& threads) {
    auto job = std::make_shared<SkinFetchJob>();
    // The job is counted before its thread exists and uncounted if the thread fails to start, so
    // Running never misses a job.
    ++g_running;
    const bool started = threads.Start([job, request, window, done](ThreadStopper&) {
        const Outcome outcome = job->Run(request);
        // Whoever asked checks on its own thread whether it still wants
        // the answer: it may have closed or gone meanwhile.
        if (!job->Cancelled()) {
            AfxRunOnUiThreadFor(window, [job, outcome, done] {
                // Checked again because Cancel may come after the post and before this runs.
                if (!job->Cancelled()) done(outcome);
            });
        }
        --g_running;
    });
    if (!started) {
        --g_running;
        return nullptr;
    }
    return job;
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
