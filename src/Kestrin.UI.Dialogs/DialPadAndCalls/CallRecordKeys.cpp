#include "Kestrin.UI.Dialogs/DialPadAndCalls/CallRecordKeys.h"

#include "core/ContactDatabase.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

CString CallRecordKeyOf(const CTime& time) { return ContactDatabase::CallTimeOf(time); }

CString StoreCallRecord(ContactDatabase* database, const CString& phone, int calltype, const CString& name,
                        const CString& area, const CTime& when) {
    if (database == nullptr) return CallRecordKeyOf(when);
    // A locked book must not hold the call: the row is written on the book's
    // writer, and the key comes back at once.
    return database->QueueCallRecord(phone, calltype, name, area, when);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
