// The system's font dialog, ANSI. Made on a rich edit character format or a
// logical font; after OK the choice is read back in either form.
#pragma once

#include <afx/CString.h>
#include <afx/CWnd.h>

#include <windows.h>
#include <commdlg.h>
#include <richedit.h>

class CDC;

class CFontDialog {
public:
    explicit CFontDialog(const LOGFONTA* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* printer = nullptr, CWnd* parent = nullptr);
    CFontDialog(const CHARFORMATA& format, DWORD flags = CF_SCREENFONTS, CDC* printer = nullptr,
                CWnd* parent = nullptr);
    virtual ~CFontDialog() = default;
    CFontDialog(const CFontDialog&) = delete;
    CFontDialog& operator=(const CFontDialog&) = delete;

    // IDOK or IDCANCEL; the owner is the parent's top-level window, disabled
    // while the dialog runs.
    virtual INT_PTR DoModal();

    void GetCurrentFont(LPLOGFONTA font) const { *font = m_lf; }
    // The choice as a character format: face, size, effects, colour, charset.
    void GetCharFormat(CHARFORMATA& format) const;
    CString GetFaceName() const { return CString(m_lf.lfFaceName); }
    // Tenths of a point.
    int GetSize() const { return m_cf.iPointSize; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
    BOOL IsItalic() const { return m_lf.lfItalic != 0; }
    BOOL IsUnderline() const { return m_lf.lfUnderline != 0; }
    BOOL IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }

    CHOOSEFONTA m_cf;
    LOGFONTA m_lf;

private:
    void Init(DWORD flags, CDC* printer);
    CWnd* m_pParentWnd;
};
