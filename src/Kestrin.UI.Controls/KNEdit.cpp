/*
 * Creates the skinned read-only edit field and reports its read-only flag and text limit to the
 * probe writer.
 */
#include "Kestrin.UI.Controls/KNEdit.h"

#include "skin/SkinManager.h"

#include <afx/CProbeWriter.h>

namespace Kestrin {
namespace UI {
namespace Controls {

BOOL KNEdit::Create(const RECT& rect, CWnd* parent, UINT id) {
    if (!CEdit::Create(WS_CHILD | WS_VISIBLE | ES_WANTRETURN, rect, parent, id)) {
        return FALSE;
    }
    // The limit applies to typing only; SetWindowText can still set longer text.
    LimitText(255);
    SetFont(&SkinManager::Instance()->GetSkinInfo()->UIFont, TRUE);
    SetReadOnly(TRUE);
    return TRUE;
}

BOOL KNEdit::Create(const RECT& rect, CWnd* parent, UINT id, const CString& text) {
    // If creation fails, the text is never set.
    if (!Create(rect, parent, id)) {
        return FALSE;
    }
    SetWindowText(text);
    return TRUE;
}

void KNEdit::PublishProbeState(CProbeWriter& writer) {
    writer.Add("readOnly", (GetStyle() & ES_READONLY) != 0);
    writer.Add("limit", static_cast<int>(GetLimitText()));
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
