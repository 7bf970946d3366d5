// The clock seam: milliseconds since start for timers and durations, and the
// calendar time for CTime and call records.
#pragma once

#include <afx/CSeam.h>

#include <windows.h>

#include <ctime>

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds, as GetTickCount counts them.
    virtual DWORD TickCount() = 0;
    // Seconds since 1970-01-01 UTC.
    virtual __time64_t Now() = 0;

    static IClock& System();
};

inline IClock& AfxGetClock() { return CSeam<IClock>::Get(); }
inline DWORD AfxGetTickCount() { return AfxGetClock().TickCount(); }
// The seam's time as local calendar time.
void AfxGetLocalTime(SYSTEMTIME* local);
