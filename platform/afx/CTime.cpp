/*
 * Implements the time value as a 64-bit count of seconds. Constructors from local calendar fields
 * go through _mktime64, while the FILETIME constructor converts by arithmetic alone, with no time
 * zone. Every getter and the local Format rebuild a local broken-down time with _localtime64_s on
 * each call. A conversion failure shows up as a null tm, as fields reading their bare offset (1900
 * for the year, 1 for the month), or as an empty formatted string.
 */
#include <afx/CTime.h>

#include <afx/IClock.h>

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = dst;
    // _mktime64 normalizes out-of-range fields, so month 13 rolls into January of the next year.
    // It returns -1 when the date cannot be represented.
    m_time = _mktime64(&tm);
}

CTime::CTime(const SYSTEMTIME& local, int dst)
    : CTime(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond,
            dst) {}

CTime::CTime(const FILETIME& utc, int) {
    // Only whole seconds are kept, because the division drops the sub-second ticks. dst goes
    // unused since the input is already UTC.
    ULARGE_INTEGER v;
    v.LowPart = utc.dwLowDateTime;
    v.HighPart = utc.dwHighDateTime;
    // 100-ns ticks since 1601 to seconds since 1970.
    m_time = static_cast<__time64_t>(v.QuadPart / 10000000ULL) - 11644473600LL;
}

CTime CTime::GetCurrentTime() { return CTime(AfxGetClock().Now()); }

BOOL CTime::IsValidFILETIME(const FILETIME& ft) {
    // Any nonzero value counts as valid.
    return ft.dwLowDateTime != 0 || ft.dwHighDateTime != 0;
}

struct tm* CTime::GetLocalTm(struct tm* out) const {
    if (out == nullptr || _localtime64_s(out, &m_time) != 0) return nullptr;
    return out;
}

struct tm* CTime::GetGmtTm(struct tm* out) const {
    if (out == nullptr || _gmtime64_s(out, &m_time) != 0) return nullptr;
    return out;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& local) const {
    struct tm tm {};
    if (!GetLocalTm(&tm)) return false;
    local = SYSTEMTIME{};
    local.wYear = static_cast<WORD>(tm.tm_year + 1900);
    local.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    local.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    local.wDay = static_cast<WORD>(tm.tm_mday);
    local.wHour = static_cast<WORD>(tm.tm_hour);
    local.wMinute = static_cast<WORD>(tm.tm_min);
    local.wSecond = static_cast<WORD>(tm.tm_sec);
    return true;
}

int CTime::Field(int tm::*field) const {
    struct tm tm {};
    return GetLocalTm(&tm) ? tm.*field : 0;
}

int CTime::GetYear() const { return Field(&tm::tm_year) + 1900; }
int CTime::GetMonth() const { return Field(&tm::tm_mon) + 1; }
int CTime::GetDay() const { return Field(&tm::tm_mday); }
int CTime::GetHour() const { return Field(&tm::tm_hour); }
int CTime::GetMinute() const { return Field(&tm::tm_min); }
int CTime::GetSecond() const { return Field(&tm::tm_sec); }
int CTime::GetDayOfWeek() const { return Field(&tm::tm_wday) + 1; }

namespace {
CString FormatTm(const struct tm* tm, const char* format) {
    if (tm == nullptr || format == nullptr) return CString();
    char text[256];
    // strftime returns 0 when the result does not fit in 256 bytes, which yields an empty string.
    size_t n = strftime(text, sizeof text, format, tm);
    return CString(text, static_cast<int>(n));
}
}  // namespace

CString CTime::Format(const char* format) const {
    struct tm tm {};
    return FormatTm(GetLocalTm(&tm), format);
}

CString CTime::FormatGmt(const char* format) const {
    struct tm tm {};
    return FormatTm(GetGmtTm(&tm), format);
}
