/*
 * Supplies the process-wide system clock behind the IClock seam, and turns the seam's current time
 * into a local-time SYSTEMTIME.
 */
#include <afx/IClock.h>

namespace {
class SystemClock : public IClock {
public:
    DWORD TickCount() override { return GetTickCount(); }
    __time64_t Now() override { return _time64(nullptr); }
};
}  // namespace

IClock& IClock::System() {
    static SystemClock clock;
    return clock;
}

void AfxGetLocalTime(SYSTEMTIME* local) {
    __time64_t now = AfxGetClock().Now();
    struct tm tm {};
    _localtime64_s(&tm, &now);
    *local = SYSTEMTIME{};
    // tm_year counts from 1900 and tm_mon from zero, hence the added 1900 and 1. wMilliseconds
    // stays zero because the structure was cleared first.
    local->wYear = static_cast<WORD>(tm.tm_year + 1900);
    local->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    local->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    local->wDay = static_cast<WORD>(tm.tm_mday);
    local->wHour = static_cast<WORD>(tm.tm_hour);
    local->wMinute = static_cast<WORD>(tm.tm_min);
    local->wSecond = static_cast<WORD>(tm.tm_sec);
}
