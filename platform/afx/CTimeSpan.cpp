/*
 * Expands a small set of percent codes over the span's parts and copies other text unchanged. An
 * unknown code is kept along with its percent sign, and a lone trailing percent is copied as is.
 */
#include <afx/CTimeSpan.h>

CString CTimeSpan::Format(const char* format) const {
    CString out;
    for (const char* p = format; p && *p; ++p) {
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        ++p;
        switch (*p) {
        case 'D': out.AppendFormat("%lld", static_cast<long long>(GetDays())); break;
        case 'H': out.AppendFormat("%02ld", static_cast<long>(GetHours())); break;
        case 'M': out.AppendFormat("%02ld", static_cast<long>(GetMinutes())); break;
        case 'S': out.AppendFormat("%02ld", static_cast<long>(GetSeconds())); break;
        case '%': out += '%'; break;
        default: out += '%'; out += *p; break;
        }
    }
    return out;
}
