// A call's history row is found again by its calltime. Every new row takes
// the local time with seconds; a time handed out or stored already moves on by
// a second, so two calls in one second still keep two rows and two durations.
#pragma once

#include <afx/CString.h>
#include <afx/CTime.h>

class ContactDatabase;

namespace Kestrin {
namespace UI {
namespace Dialogs {

// "%Y-%m-%d %H:%M:%S" of the time.
CString CallRecordKeyOf(const CTime& time);

// Queues the row (its duration empty) under the first free key from `when` on
// and answers that key at once (see ContactDatabase::QueueCallRecord); with
// no database, the key of `when`.
CString StoreCallRecord(ContactDatabase* database, const CString& phone, int calltype, const CString& name,
                        const CString& area, const CTime& when);

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
