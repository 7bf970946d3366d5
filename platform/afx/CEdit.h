/*
 * Declares the edit-control wrapper. Its methods act only through messages to the attached window,
 * so they need Create, or an attached handle, first.
 */
#pragma once

#include <afx/CWnd.h>

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL CanUndo() const;
    BOOL Undo();
    void EmptyUndoBuffer();
    int GetLineCount() const;
    int GetLine(int index, LPSTR buffer, int maxLength) const;
    BOOL GetModify() const;
    void SetModify(BOOL modified = TRUE);
    DWORD GetSel() const;
    void GetSel(int& start, int& end) const;
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void SetSel(DWORD selection, BOOL noScroll = FALSE);
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE);
    void LimitText(int maxChars = 0);
    void SetLimitText(UINT maxChars);
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    void SetPasswordChar(char ch);
    char GetPasswordChar() const;
    void SetMargins(UINT left, UINT right);
    /* The -1 defaults here and on LineIndex ask the control about the line that holds the caret or
       the start of the current selection. */
    int LineFromChar(int index = -1) const;
    int LineIndex(int line = -1) const;
    int LineLength(int line = -1) const;
    void LineScroll(int lines, int chars = 0);
    void Clear();
    void Copy();
    void Cut();
    void Paste();
};
