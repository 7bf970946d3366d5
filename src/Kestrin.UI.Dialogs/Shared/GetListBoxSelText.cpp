/*
 * The selected entry's text, or empty text when GetCurSel reports LB_ERR.
 */
#include "Kestrin.UI.Dialogs/Shared/GetListBoxSelText.h"

CString GetListBoxSelText(const CListBox& list) {
    CString text;
    const int selected = list.GetCurSel();
    if (selected != LB_ERR) list.GetText(selected, text);
    return text;
}
