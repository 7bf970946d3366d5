/*
 * Implements CRichEditCtrl with thin wrappers over the Rich Edit control. Each method sends one
 * message, packs its arguments into wParam and lParam, and casts the result. Selection and format
 * calls pass pointers to the caller's structures, which the control reads or fills before
 * SendMessage returns. Two helpers set cbSize before a character format is sent, so one template
 * serves both CHARFORMATA and CHARFORMAT2A, and the control can tell which structure it received.
 */
#include <afx/CRichEditCtrl.h>

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The ANSI class name means the control takes and returns text in the code page.
    return CWnd::Create("RichEdit20A", nullptr, style, rect, parent, id);
}
void CRichEditCtrl::GetSel(long& start, long& end) const {
    CHARRANGE range{};
    // cpMax is one past the last selected character, and it equals cpMin when nothing is selected.
    GetSel(range);
    start = range.cpMin;
    end = range.cpMax;
}
void CRichEditCtrl::GetSel(CHARRANGE& range) const {
    SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
}
void CRichEditCtrl::SetSel(long start, long end) {
    CHARRANGE range = {start, end};
    SetSel(range);
}
void CRichEditCtrl::SetSel(CHARRANGE& range) {
    SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}
void CRichEditCtrl::ReplaceSel(LPCSTR text, BOOL canUndo) {
    SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
}
CString CRichEditCtrl::GetSelText() const {
    CHARRANGE range{};
    GetSel(range);
    long chars = range.cpMax - range.cpMin;
    if (chars <= 0) return CString();
    CString text;
    // Each character can take two bytes in the ANSI code page.
    char* buffer = text.GetBuffer(static_cast<int>(chars) * 2 + 1);
    // EM_GETSELTEXT returns the count it copied, not counting the null, and ReleaseBuffer sets the
    // string's length to that count. Example: a three-character selection reserves 7 bytes.
    long n = static_cast<long>(SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer)));
    text.ReleaseBuffer(static_cast<int>(n));
    return text;
}
long CRichEditCtrl::GetTextLength() const { return static_cast<long>(SendMessage(WM_GETTEXTLENGTH)); }
long CRichEditCtrl::GetTextLengthEx(DWORD flags, UINT codePage) const {
    GETTEXTLENGTHEX ex = {flags, codePage};
    return static_cast<long>(SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&ex)));
}
int CRichEditCtrl::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
int CRichEditCtrl::GetLine(int index, LPSTR buffer, int maxLength) const {
    *reinterpret_cast<WORD*>(buffer) = static_cast<WORD>(maxLength);
    return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
int CRichEditCtrl::LineIndex(int line) const {
    return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line)));
}
int CRichEditCtrl::LineFromChar(long index) const {
    // EM_EXLINEFROMCHAR takes the character index in lParam and leaves wParam unused.
    return static_cast<int>(SendMessage(EM_EXLINEFROMCHAR, 0, index));
}
void CRichEditCtrl::LineScroll(int lines, int chars) {
    // EM_LINESCROLL takes horizontal characters in wParam and vertical lines in lParam, so the
    // order here is the reverse of the parameters.
    SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines);
}
void CRichEditCtrl::HideSelection(BOOL hide, BOOL permanent) {
    SendMessage(EM_HIDESELECTION, hide, permanent);
}
BOOL CRichEditCtrl::SetReadOnly(BOOL readOnly) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly));
}
// A limit of zero restores the control's default maximum.
void CRichEditCtrl::LimitText(long chars) { SendMessage(EM_EXLIMITTEXT, 0, chars); }
long CRichEditCtrl::GetLimitText() const { return static_cast<long>(SendMessage(EM_GETLIMITTEXT)); }
void CRichEditCtrl::Clear() { SendMessage(WM_CLEAR); }
void CRichEditCtrl::Copy() { SendMessage(WM_COPY); }
void CRichEditCtrl::Cut() { SendMessage(WM_CUT); }
void CRichEditCtrl::Paste() { SendMessage(WM_PASTE); }
BOOL CRichEditCtrl::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
void CRichEditCtrl::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }

namespace {
template <class F>
DWORD GetFormat(const CRichEditCtrl* ctrl, UINT message, WPARAM which, F& format) {
    // cbSize comes from the type F and overwrites whatever the caller left there; the control uses
    // it to tell which format structure it received.
    format.cbSize = sizeof format;
    return static_cast<DWORD>(ctrl->SendMessage(message, which, reinterpret_cast<LPARAM>(&format)));
}
template <class F>
BOOL SetFormat(CRichEditCtrl* ctrl, WPARAM which, F& format) {
    format.cbSize = sizeof format;
    // wParam chooses what the format applies to: the default format, the selection, or, with
    // SCF_WORD added, the selection widened to whole words.
    return static_cast<BOOL>(ctrl->SendMessage(EM_SETCHARFORMAT, which, reinterpret_cast<LPARAM>(&format)));
}
}  // namespace

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMATA& f) const { return GetFormat(this, EM_GETCHARFORMAT, SCF_DEFAULT, f); }
DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT2A& f) const { return GetFormat(this, EM_GETCHARFORMAT, SCF_DEFAULT, f); }
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMATA& f) { return SetFormat(this, SCF_DEFAULT, f); }
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT2A& f) { return SetFormat(this, SCF_DEFAULT, f); }
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMATA& f) const { return GetFormat(this, EM_GETCHARFORMAT, SCF_SELECTION, f); }
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT2A& f) const { return GetFormat(this, EM_GETCHARFORMAT, SCF_SELECTION, f); }
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMATA& f) { return SetFormat(this, SCF_SELECTION, f); }
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT2A& f) { return SetFormat(this, SCF_SELECTION, f); }
BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMATA& f) { return SetFormat(this, SCF_SELECTION | SCF_WORD, f); }
DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT& format) const {
    format.cbSize = sizeof format;
    return static_cast<DWORD>(SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format)));
}
BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& format) {
    format.cbSize = sizeof format;
    return static_cast<BOOL>(SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format)));
}
DWORD CRichEditCtrl::GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
DWORD CRichEditCtrl::SetEventMask(DWORD mask) {
    return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask)));
}
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL systemColor, COLORREF color) {
    return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, systemColor, static_cast<LPARAM>(color)));
}
BOOL CRichEditCtrl::SetAutoURLDetect(BOOL enable) {
    // EM_AUTOURLDETECT returns zero on success, so the comparison turns that into TRUE.
    return SendMessage(EM_AUTOURLDETECT, enable) == 0;
}
UINT CRichEditCtrl::SetOptions(WORD operation, DWORD flags) {
    return static_cast<UINT>(SendMessage(EM_SETOPTIONS, operation, static_cast<LPARAM>(flags)));
}
BOOL CRichEditCtrl::SetTargetDevice(HDC dc, long lineWidth) {
    return static_cast<BOOL>(SendMessage(EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(dc), lineWidth));
}
long CRichEditCtrl::StreamIn(int format, EDITSTREAM& stream) {
    return static_cast<long>(SendMessage(EM_STREAMIN, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream)));
}
long CRichEditCtrl::StreamOut(int format, EDITSTREAM& stream) {
    return static_cast<long>(SendMessage(EM_STREAMOUT, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream)));
}
IRichEditOle* CRichEditCtrl::GetIRichEditOle() const {
    IRichEditOle* ole = nullptr;
    // The control writes the interface pointer into ole, which stays null if the control gives
    // none.
    SendMessage(EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole));
    return ole;
}
BOOL CRichEditCtrl::SetOLECallback(IRichEditOleCallback* callback) {
    return static_cast<BOOL>(SendMessage(EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(callback)));
}
void CRichEditCtrl::RequestResize() { SendMessage(EM_REQUESTRESIZE); }
