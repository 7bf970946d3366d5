#include "Kestrin.UI.Dialogs/DialPadAndCalls/CallRecordKeys.h"

#include "core/ContactDatabase.h"

#include <afx/CTimeSpan.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

// A database that refuses every row (missing, read-only) must not keep the
// call waiting: a handful of seconds covers every real collision.
constexpr int kKeyTries = 10;

}  // namespace

CString CallRecordKeyOf(const CTime& time) { return time.Format("%Y-%m-%d %H:%M:%S"); }

CString StoreCallRecord(ContactDatabase* database, const CString& phone, int calltype, const CString& name,
                        const CString& area, const CTime& when) {
    const CString first = CallRecordKeyOf(when);
    if (database == nullptr) return first;
    CTime time = when;
    for (int i = 0; i < kKeyTries; ++i) {
        const CString key = CallRecordKeyOf(time);
        if (database->AddCallRecord(phone, calltype, name, area, key, "")) return key;
        time += CTimeSpan(0, 0, 0, 1);
    }
    return first;
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
