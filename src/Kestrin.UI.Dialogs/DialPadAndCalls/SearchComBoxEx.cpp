#include "Kestrin.UI.Dialogs/DialPadAndCalls/SearchComBoxEx.h"

#include "Dravo.Drawing/DrawImageStretched.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "skin/SkinManager.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(SearchComBoxEx, CComboBox)
    ON_CONTROL_REFLECT(CBN_EDITUPDATE, &SearchComBoxEx::OnEditUpdate)
END_MESSAGE_MAP()

SearchComBoxEx::SearchComBoxEx() {
    // The frame always comes from the folder of the first skin loaded.
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->BaseSkinDirectory + "shownum.png", m_frame);
}

CString SearchComBoxEx::EditedTextFor(UINT virtualKey, const CString& text, int start, int end,
                                      const CString& current, bool* mayComplete, int typed) {
    const int length = text.GetLength();
    start = start < 0 ? 0 : (start > length ? length : start);
    end = end < start ? start : (end > length ? length : end);
    *mayComplete = true;
    if (virtualKey == VK_BACK || virtualKey == VK_DELETE) {
        *mayComplete = false;
        // A selected range goes as the edit field removes it.
        if (start != end) return text.Left(start) + text.Mid(end);
        if (virtualKey == VK_BACK) return start == 0 ? text : text.Left(start - 1) + text.Mid(end);
        return start == length ? text : text.Left(start) + text.Mid(end + 1);
    }
    CString digit = CKeyBoard::KeyToText(static_cast<int>(virtualKey));
    if (digit.IsEmpty()) return current;
    // What the edit field will get: Shift+8 puts "*" there, not "8".
    if (typed == 0) return current;
    if (typed > 0) digit = CString(static_cast<char>(typed));
    // The digit takes the place of a selection, as in the edit field: after
    // a completion the completed part is selected and the next key replaces it.
    return text.Left(start) + digit + text.Mid(end);
}

BOOL SearchComBoxEx::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        CString text;
        GetWindowText(text);
        const DWORD selection = GetEditSel();
        int start = text.GetLength();
        int end = start;
        if (selection != static_cast<DWORD>(CB_ERR)) {
            start = LOWORD(selection);
            end = HIWORD(selection);
        }
        bool mayComplete = true;
        const UINT key = static_cast<UINT>(msg->wParam);
        const int typed = CKeyBoard::KeyToText(static_cast<int>(key)).IsEmpty()
                              ? -1
                              : TypedCharacter(key, (static_cast<UINT>(msg->lParam) >> 16) & 0xFF);
        editedText = EditedTextFor(key, text, start, end, editedText, &mayComplete, typed);
        autoCompleteOn = mayComplete;
    }
    return CComboBox::PreTranslateMessage(msg);
}

int SearchComBoxEx::TypedCharacter(UINT virtualKey, UINT scanCode) {
    BYTE keys[256] = {};
    if (!::GetKeyboardState(keys)) return -1;
    WORD out = 0;
    if (::ToAscii(virtualKey, scanCode, keys, &out, 0) != 1) return 0;
    const int typed = static_cast<unsigned char>(out & 0xFF);
    return typed >= ' ' ? typed : 0;
}

void SearchComBoxEx::OnEditUpdate() {
    // Writing the text back may report an update again.
    if (!autoCompleteOn || m_completing) return;
    m_completing = true;
    Complete();
    m_completing = false;
}

void SearchComBoxEx::Complete() {
    CString typed;
    GetWindowText(typed);
    const int length = typed.GetLength();
    // An empty text would match the first entry of the list.
    if (length == 0) return;
    const DWORD selection = GetEditSel();
    const bool haveSelection = selection != static_cast<DWORD>(CB_ERR);
    const int start = haveSelection ? LOWORD(selection) : 0;
    const int end = haveSelection ? HIWORD(selection) : 0;

    if (SelectString(-1, typed) == CB_ERR) {
        SetWindowText(typed);
        if (haveSelection) SetEditSel(start, end);
    }
    if (haveSelection && end < length) {
        SetEditSel(start, end);
    } else {
        // The completed part selected: the next key replaces it.
        SetEditSel(length, -1);
    }
}

void SearchComBoxEx::SetBoldFont(int pointSize) {
    m_font.DeleteObject();
    LOGFONTA logFont{};
    {
        CFont point;
        point.CreatePointFont(pointSize, "Arial");
        point.GetLogFont(&logFont);
    }
    logFont.lfWeight = FW_BOLD;
    m_font.CreateFontIndirect(&logFont);
    if (GetSafeHwnd() != nullptr) SetFont(&m_font, TRUE);
}

void SearchComBoxEx::DrawBackground(CDC* dc) {
    // The box paints itself: the page clips its children. Only the frame
    // around it is the page's to draw.
    if (dc == nullptr || GetSafeHwnd() == nullptr) return;
    DrawImageStretched(dc, m_frame.get(), FrameRect());
}

CRect SearchComBoxEx::FrameRect() const {
    CRect client;
    if (GetSafeHwnd() != nullptr) GetClientRect(&client);
    const int left = client.left + 45;
    const int top = client.top + 105;
    return CRect(left, top, left + 185, top + 35);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
