/*
 * Drives the system font dialog. Each constructor fills m_lf with the starting font and calls
 * Init, which points m_cf at m_lf. DoModal then runs ChooseFontA, which writes the choice back
 * into m_lf and m_cf. The rich edit constructor and GetCharFormat translate between CHARFORMATA
 * and the logical font, converting between twips and pixels.
 */
#include <afx/CFontDialog.h>

#include <afx/CDC.h>
#include <afx/CWinApp.h>

#include <cstring>

namespace {
// 1440 twips per inch: 20 twips per point, 72 points per inch.
const int kTwipsPerInch = 1440;
}  // namespace

CFontDialog::CFontDialog(const LOGFONTA* initial, DWORD flags, CDC* printer, CWnd* parent)
    : m_pParentWnd(parent) {
    std::memset(&m_lf, 0, sizeof m_lf);
    if (initial != nullptr) {
        m_lf = *initial;
        // Tells the dialog to start from m_lf rather than from its defaults.
        flags |= CF_INITTOLOGFONTSTRUCT;
    }
    Init(flags, printer);
}

CFontDialog::CFontDialog(const CHARFORMATA& format, DWORD flags, CDC* printer, CWnd* parent)
    : m_pParentWnd(parent) {
    std::memset(&m_lf, 0, sizeof m_lf);
    if (format.dwMask & CFM_SIZE) {
        HDC screen = ::GetDC(nullptr);
        // Converts twips to pixels at the screen's DPI, negated to ask for character height: 240
        // twips (12 pt) at 96 DPI gives -16.
        m_lf.lfHeight = -::MulDiv(format.yHeight, ::GetDeviceCaps(screen, LOGPIXELSY), kTwipsPerInch);
        ::ReleaseDC(nullptr, screen);
    }
    if (format.dwMask & CFM_FACE) {
        ::lstrcpynA(m_lf.lfFaceName, format.szFaceName, LF_FACESIZE);
        m_lf.lfPitchAndFamily = format.bPitchAndFamily;
    }
    if (format.dwMask & CFM_CHARSET) m_lf.lfCharSet = format.bCharSet;
    // Effects missing from the mask come out off, and a weight is either bold or normal.
    m_lf.lfWeight = (format.dwMask & CFM_BOLD) && (format.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    m_lf.lfItalic = (format.dwMask & CFM_ITALIC) && (format.dwEffects & CFE_ITALIC) ? TRUE : FALSE;
    m_lf.lfUnderline = (format.dwMask & CFM_UNDERLINE) && (format.dwEffects & CFE_UNDERLINE) ? TRUE : FALSE;
    m_lf.lfStrikeOut = (format.dwMask & CFM_STRIKEOUT) && (format.dwEffects & CFE_STRIKEOUT) ? TRUE : FALSE;
    flags |= CF_INITTOLOGFONTSTRUCT;
    if (format.dwMask & CFM_COLOR) {
        flags |= CF_EFFECTS;
    }
    // Init zeroes m_cf, so the colour can only be stored after it runs.
    Init(flags, printer);
    if ((format.dwMask & CFM_COLOR) && !(format.dwEffects & CFE_AUTOCOLOR)) {
        m_cf.rgbColors = format.crTextColor;
    }
}

void CFontDialog::Init(DWORD flags, CDC* printer) {
    std::memset(&m_cf, 0, sizeof m_cf);
    m_cf.lStructSize = sizeof m_cf;
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = flags;
    m_cf.hDC = printer != nullptr ? printer->GetSafeHdc() : nullptr;
    // A printer DC makes the dialog list printer fonts as well.
    if (printer != nullptr) m_cf.Flags |= CF_PRINTERFONTS;
}

INT_PTR CFontDialog::DoModal() {
    m_cf.hwndOwner = CWnd::GetSafeOwner(m_pParentWnd)->GetSafeHwnd();
    // Points m_cf back at this object's m_lf before each run, because m_cf stores a raw pointer
    // into it.
    m_cf.lpLogFont = &m_lf;
    return ::ChooseFontA(&m_cf) ? IDOK : IDCANCEL;
}

void CFontDialog::GetCharFormat(CHARFORMATA& format) const {
    std::memset(&format, 0, sizeof format);
    format.cbSize = sizeof format;
    format.dwMask = CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    ::lstrcpynA(format.szFaceName, m_lf.lfFaceName, LF_FACESIZE);
    format.bPitchAndFamily = m_lf.lfPitchAndFamily;
    // ChooseFontA sets iPointSize in tenths of a point, and one tenth is 2 twips, so 120 (12 pt)
    // becomes 240.
    format.bCharSet = m_lf.lfCharSet;
    // Tenths of a point to twips.
    format.yHeight = m_cf.iPointSize * 2;
    // Weights from semibold up count as bold, matching IsBold.
    if (m_lf.lfWeight >= FW_SEMIBOLD) format.dwEffects |= CFE_BOLD;
    if (m_lf.lfItalic) format.dwEffects |= CFE_ITALIC;
    if (m_lf.lfUnderline) format.dwEffects |= CFE_UNDERLINE;
    if (m_lf.lfStrikeOut) format.dwEffects |= CFE_STRIKEOUT;
    // Colour is reported only when the dialog ran with its effects section on.
    if (m_cf.Flags & CF_EFFECTS) {
        format.dwMask |= CFM_COLOR;
        format.crTextColor = m_cf.rgbColors;
    }
}
