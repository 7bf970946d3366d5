// A signed span of whole seconds.
#pragma once

#include <afx/CString.h>

#include <ctime>

// Stores one signed count of seconds, and every part is derived from it by integer division.
class CTimeSpan {
public:
    CTimeSpan() : m_span(0) {}
    CTimeSpan(__time64_t seconds) : m_span(seconds) {}  // NOLINT: implicit as in the framework
    // days is widened to 64 bits before multiplying, so large day counts do not overflow int. (1,
    // 2, 3, 4) gives 4 + 60*(3 + 60*(2 + 24)) = 93784 seconds.
    CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_span(seconds + 60 * (minutes + 60 * (hours + static_cast<__time64_t>(24) * days))) {}

    __time64_t GetTimeSpan() const { return m_span; }
    LONGLONG GetDays() const { return m_span / (24 * 3600); }
    LONGLONG GetTotalHours() const { return m_span / 3600; }
    // Each part is what remains after the larger unit: 93784 seconds gives 1 day, 2 hours, 3
    // minutes and 4 seconds. Division truncates toward zero, so a negative span gives negative
    // parts.
    LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_span / 60; }
    LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_span; }
    LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }

    // %D days, %H hours, %M minutes, %S seconds, %% a percent sign.
    CString Format(const char* format) const;

    CTimeSpan operator+(CTimeSpan s) const { return CTimeSpan(m_span + s.m_span); }
    CTimeSpan operator-(CTimeSpan s) const { return CTimeSpan(m_span - s.m_span); }
    CTimeSpan& operator+=(CTimeSpan s) { m_span += s.m_span; return *this; }
    CTimeSpan& operator-=(CTimeSpan s) { m_span -= s.m_span; return *this; }
    bool operator==(CTimeSpan s) const { return m_span == s.m_span; }
    bool operator!=(CTimeSpan s) const { return m_span != s.m_span; }
    bool operator<(CTimeSpan s) const { return m_span < s.m_span; }
    bool operator>(CTimeSpan s) const { return m_span > s.m_span; }
    bool operator<=(CTimeSpan s) const { return m_span <= s.m_span; }
    bool operator>=(CTimeSpan s) const { return m_span >= s.m_span; }

private:
    __time64_t m_span;
};
