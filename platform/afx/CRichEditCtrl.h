// A Rich Edit control (AfxInitRichEdit2 loads its library). Created in code it
// is a Rich Edit 2.0 control; a template may hold either version.
#pragma once

#include <afx/CString.h>
#include <afx/CWnd.h>

#include <richedit.h>
#include <richole.h>

class CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    CRichEditCtrl() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Character positions: end is one past the selection and equals start when nothing is
    // selected.
    void GetSel(long& start, long& end) const;
    void GetSel(CHARRANGE& range) const;
    void SetSel(long start, long end);
    void SetSel(CHARRANGE& range);
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE);
    CString GetSelText() const;
    long GetTextLength() const;
    // The flags choose between characters and bytes and between exact and approximate counts;
    // codePage gives the encoding used for the count.
    long GetTextLengthEx(DWORD flags, UINT codePage = CP_ACP) const;
    int GetLineCount() const;
    // The buffer must hold at least a WORD, since the size is passed in it, and it receives the
    // line without a terminating null.
    int GetLine(int index, LPSTR buffer, int maxLength) const;
    // A line of -1 asks for the line that holds the caret.
    int LineIndex(int line = -1) const;
    int LineFromChar(long index) const;
    void LineScroll(int lines, int chars = 0);
    void HideSelection(BOOL hide, BOOL permanent);
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    // Zero sets the control's default limit.
    void LimitText(long chars = 0);
    long GetLimitText() const;
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    BOOL Undo();
    void EmptyUndoBuffer();

    // Each format member sets cbSize itself. The CHARFORMAT2A forms carry the larger structure,
    // with the fields that CHARFORMATA lacks.
    DWORD GetDefaultCharFormat(CHARFORMATA& format) const;
    DWORD GetDefaultCharFormat(CHARFORMAT2A& format) const;
    BOOL SetDefaultCharFormat(CHARFORMATA& format);
    BOOL SetDefaultCharFormat(CHARFORMAT2A& format);
    DWORD GetSelectionCharFormat(CHARFORMATA& format) const;
    DWORD GetSelectionCharFormat(CHARFORMAT2A& format) const;
    BOOL SetSelectionCharFormat(CHARFORMATA& format);
    BOOL SetSelectionCharFormat(CHARFORMAT2A& format);
    BOOL SetWordCharFormat(CHARFORMATA& format);
    DWORD GetParaFormat(PARAFORMAT& format) const;
    BOOL SetParaFormat(PARAFORMAT& format);
    DWORD GetEventMask() const;
    DWORD SetEventMask(DWORD mask);
    COLORREF SetBackgroundColor(BOOL systemColor, COLORREF color);
    // Returns TRUE when the control accepted the setting.
    BOOL SetAutoURLDetect(BOOL enable = TRUE);
    UINT SetOptions(WORD operation, DWORD flags);
    BOOL SetTargetDevice(HDC dc, long lineWidth);
    long StreamIn(int format, EDITSTREAM& stream);
    long StreamOut(int format, EDITSTREAM& stream);
    // The control's OLE interface, with a reference the caller releases.
    IRichEditOle* GetIRichEditOle() const;
    BOOL SetOLECallback(IRichEditOleCallback* callback);
    void RequestResize();
};
