/*
 * Keeps one process-wide, mutex-guarded list of per-kind temp-clearing callbacks;
 * AfxDeleteTempObjects copies it under the lock and runs each outside it, so a callback may
 * register without deadlock.
 */
#include <afx/AfxHandleMap.h>

#include <vector>

namespace {
std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<void (*)()>& Registry() {
    static std::vector<void (*)()> list;
    return list;
}
}  // namespace

void AfxRegisterTempMap(void (*deleteTemps)()) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().push_back(deleteTemps);
}

void AfxDeleteTempObjects() {
    std::vector<void (*)()> list;
    {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        list = Registry();
    }
    for (auto f : list) f();
}
