/*
 * Wraps a rich edit control as a message view. It appends text at the end, either piece by piece
 * through the selection or all at once from a Document streamed in as UTF-16. It keeps a map from
 * each link's text to the address that link opens. Pictures become static OLE objects built from a
 * bitmap, and AppendContentOf copies another view's text and pictures by walking its objects in
 * position order. A clicked link's text is resolved through AddressOf and opened only when
 * IsOpenableAddress accepts the result.
 */
#include "Kestrin.UI.Controls/RichEditEx.h"

#include <afx/COleDataSource.h>
#include <afx/CProbeWriter.h>
#include <afx/HandleOwners.h>
#include <afx/IShellLauncher.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The longest link text read back: a view of messages holds nothing longer.
const long kLongestLink = 16 * 1024;

using afx::ComPtr;

// Uses two calls: the first, with no buffer, returns the byte count the ANSI code page needs, and
// the second fills a string of that size. The length is passed explicitly, so no terminator is
// converted, and a zero or failed count yields an empty string.
std::string WideToAnsi(const std::wstring& text) {
    const int size = static_cast<int>(text.size());
    const int bytes = ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, &ansi[0], bytes, nullptr, nullptr);
    return ansi;
}

// A copy of the bitmap a static picture object holds, or null.
HBITMAP CopyBitmapOf(IOleObject* object) {
    IDataObject* rawData = nullptr;
    if (object == nullptr || FAILED(object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&rawData))) ||
        rawData == nullptr) {
        return nullptr;
    }
    ComPtr<IDataObject> data(rawData);
    FORMATETC format{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium))) return nullptr;
    // The bitmap is copied because ReleaseStgMedium frees the medium's own bitmap when
    // pUnkForRelease is null. The caller owns the copy, or gets null when there is no data
    // interface, no bitmap, or the copy fails.
    HBITMAP copy = medium.tymed == TYMED_GDI && medium.hBitmap != nullptr
                       ? static_cast<HBITMAP>(::CopyImage(medium.hBitmap, IMAGE_BITMAP, 0, 0, 0))
                       : nullptr;
    ::ReleaseStgMedium(&medium);
    return copy;
}

}  // namespace

const char* const CRichEditEx::kBadBitmapText =
    "无效的HBITMAP类型。\r\n\r\n可能的原因是:\r\n位图文件的路径不正确。";

BEGIN_MESSAGE_MAP(CRichEditEx, CRichEditCtrl)
    ON_WM_LBUTTONDOWN()
    ON_NOTIFY_REFLECT(EN_LINK, &CRichEditEx::OnLinkClicked)
END_MESSAGE_MAP()

CRichEditEx::CRichEditEx() {
    // Zeroed first so every field the mask does not name stays empty. yHeight is in twips, so 250
    // is 12.5 points.
    std::memset(&m_defaultFormat, 0, sizeof m_defaultFormat);
    m_defaultFormat.cbSize = sizeof m_defaultFormat;
    m_defaultFormat.dwMask = CFM_BOLD | CFM_FACE | CFM_COLOR | CFM_SIZE;
    m_defaultFormat.yHeight = 250;
    ::lstrcpynA(m_defaultFormat.szFaceName, "宋体", LF_FACESIZE);
    // Appended text starts from this same format; only its colour changes later, in
    // AppendFormattedText and SetDocument.
    m_appendFormat = m_defaultFormat;
}

CRichEditEx::~CRichEditEx() = default;

// Moves the selection to the end as a side effect, so the returned value is the text length in the
// control's character positions.
long CRichEditEx::EndPosition() {
    SetSel(-1, -1);
    long start = 0, end = 0;
    GetSel(start, end);
    return end;
}

void CRichEditEx::AppendText(const CString& text) {
    SetSel(-1, -1);
    ReplaceSel(text, FALSE);
}

void CRichEditEx::AppendLine(const CString& text) {
    AppendText(text);
    AppendText("\r\n");
}

void CRichEditEx::AppendFormattedText(const CString& text, COLORREF colour) {
    // Setting the format on the empty end selection makes it the insertion format, so the
    // replacing text takes this colour.
    m_appendFormat.crTextColor = colour;
    SetSel(-1, -1);
    SetSelectionCharFormat(m_appendFormat);
    ReplaceSel(text, FALSE);
}

void CRichEditEx::ClearText() {
    // Selecting 0 to -1 takes the whole text; replacing it with an empty string removes it, and
    // FALSE keeps no undo.
    SetSel(0, -1);
    ReplaceSel("", FALSE);
}

// Converts from the ANSI code page to UTF-16 and folds each "\r\n" and each lone "\n" into one
// "\r", so positions match the control's, where a paragraph end is one character. For example,
// "a\r\nb\n" adds "a\rb\r", which is four characters. Returns where the piece starts; an empty
// piece adds nothing and returns the current length.
long CRichEditEx::Document::Append(const CString& text) {
    const long start = static_cast<long>(m_text.size());
    const int length = text.GetLength();
    if (length == 0) return start;
    // The buffer is sized to the byte length and then cut to the count actually converted, which
    // is zero on failure.
    std::wstring wide(static_cast<size_t>(length), L'\0');
    wide.resize(static_cast<size_t>(::MultiByteToWideChar(CP_ACP, 0, text, length, &wide[0], length)));
    for (size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] == L'\r' && i + 1 < wide.size() && wide[i + 1] == L'\n') ++i;
        m_text += wide[i] == L'\n' ? L'\r' : wide[i];
    }
    return start;
}

// The span covers exactly what Append added, with an exclusive end; an empty piece gives an empty
// span, which SetDocument skips.
void CRichEditEx::Document::Add(const CString& text, COLORREF colour) {
    const long start = Append(text);
    m_spans.push_back({start, static_cast<long>(m_text.size()), colour, false, CString(), CString()});
}

// The shown text is kept with the address so that SetDocument can fill m_links, which is keyed by
// that text.
void CRichEditEx::Document::AddLink(const CString& text, const CString& address) {
    const long start = Append(text);
    m_spans.push_back({start, static_cast<long>(m_text.size()), 0, true, text, address});
}

void CRichEditEx::SetDocument(const Document& document, COLORREF textColour) {
    struct Source {
        const wchar_t* next;
        size_t left;  // characters
    } source{document.m_text.c_str(), document.m_text.size()};
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    // The control calls this until it reports zero bytes. Each call copies as many whole
    // characters as fit in size bytes and advances the source; returning 0 tells the control no
    // error occurred.
    stream.pfnCallback = [](DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) -> DWORD {
        Source* from = reinterpret_cast<Source*>(cookie);
        const size_t count = std::min(from->left, static_cast<size_t>(size) / sizeof(wchar_t));
        std::memcpy(buffer, from->next, count * sizeof(wchar_t));
        from->next += count;
        from->left -= count;
        *done = static_cast<LONG>(count * sizeof(wchar_t));
        return 0;
    };
    // Laid out once, at the end, with every format in place.
    SetRedraw(FALSE);
    // SF_TEXT reads the stream as plain text and SF_UNICODE as UTF-16. With no selection flag, it
    // replaces the whole content.
    SendMessage(EM_STREAMIN, SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&stream));
    SetSel(0, -1);
    // The whole text first takes the appended-text format in textColour, so only spans of another
    // colour need a second pass, which uses a mask of colour alone.
    m_appendFormat.crTextColor = textColour;
    SetSelectionCharFormat(m_appendFormat);
    CHARFORMATA colour = m_appendFormat;
    colour.dwMask = CFM_COLOR;
    for (const Document::Span& span : document.m_spans) {
        if (span.end <= span.start) continue;
        SetSel(span.start, span.end);
        if (span.link) {
            SetLinkFormat();
            m_links[span.text] = span.address;
        } else if (span.colour != textColour) {
            colour.crTextColor = span.colour;
            SetSelectionCharFormat(colour);
        }
    }
    // The selection is put back at the end so the next append lands after the document.
    SetSel(-1, -1);
    SetRedraw(TRUE);
    Invalidate();
}

void CRichEditEx::SetDefaultFont(const CString& face, LONG height) {
    // Changes the control's default format only; m_appendFormat keeps its own face and size for
    // appended text.
    m_defaultFormat.yHeight = height;
    ::lstrcpynA(m_defaultFormat.szFaceName, face, 32);
    SetDefaultCharFormat(m_defaultFormat);
}

void CRichEditEx::AppendLink(const CString& text, const char* url) {
    // Positions in characters, as the selection counts them.
    const long start = EndPosition();
    AppendText(text);
    const long end = EndPosition();
    SetSel(start, end);
    SetLinkFormat();
    // Text appended after the link must not run on into it: two links with
    // only a blank between would otherwise read as one.
    SetSel(-1, -1);
    CHARFORMAT2A plain;
    std::memset(&plain, 0, sizeof plain);
    plain.cbSize = sizeof plain;
    plain.dwMask = CFM_LINK;
    // dwEffects is zero, so naming CFM_LINK in the mask clears the link effect at the insertion
    // point.
    SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&plain));
    // A null url stores an empty address; AddressOf returns it and IsOpenableAddress rejects it,
    // so clicking that link opens nothing.
    m_links[text] = url != nullptr ? CString(url) : CString();
}

// Marks the selection as a link. The mask also names underline while dwEffects sets only CFE_LINK,
// so the selection's own underline is turned off.
void CRichEditEx::SetLinkFormat() {
    CHARFORMAT2A format;
    std::memset(&format, 0, sizeof format);
    format.cbSize = sizeof format;
    format.dwMask = CFM_LINK | CFM_UNDERLINE;
    format.dwEffects = CFE_LINK;
    SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

// The bitmap goes into a data source backed by a new in-memory storage; a static OLE object is
// made from it and inserted at the selection. Once past the first check, owned frees the bitmap on
// any return taken before CacheData.
bool CRichEditEx::InsertBitmap(HBITMAP bitmap) {
    if (bitmap == nullptr || GetSafeHwnd() == nullptr) {
        return false;
    }
    FORMATETC format{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    STGMEDIUM medium{};
    medium.tymed = TYMED_GDI;
    medium.hBitmap = bitmap;
    medium.pUnkForRelease = nullptr;
    // Ours until the data source takes it.
    afx::GdiObject<HBITMAP> owned(bitmap);

    ILockBytes* rawBytes = nullptr;
    // TRUE lets the lock bytes free their memory on release, so the storage lasts only as long as
    // its references.
    if (FAILED(::CreateILockBytesOnHGlobal(nullptr, TRUE, &rawBytes))) {
        return false;
    }
    ComPtr<ILockBytes> bytes(rawBytes);
    IStorage* rawStorage = nullptr;
    if (FAILED(::StgCreateDocfileOnILockBytes(bytes.get(), STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_READWRITE,
                                              0, &rawStorage))) {
        return false;
    }
    ComPtr<IStorage> storage(rawStorage);

    // The data source owns the bitmap from here.
    COleDataSource source;
    source.CacheData(CF_BITMAP, &medium, &format);
    // Let go right after CacheData, since the data source now holds the bitmap; an early return
    // from here on leaves freeing it to the source.
    owned.release();
    ComPtr<IDataObject> data(source.GetDataObject());
    ComPtr<IRichEditOle> ole(GetIRichEditOle());
    if (!data || !ole) {
        return false;
    }
    IOleClientSite* rawSite = nullptr;
    if (FAILED(ole->GetClientSite(&rawSite)) || rawSite == nullptr) {
        return false;
    }
    ComPtr<IOleClientSite> site(rawSite);
    IOleObject* rawObject = nullptr;
    // OLERENDER_FORMAT with the CF_BITMAP format makes a static object that draws from that cached
    // bitmap.
    if (FAILED(::OleCreateStaticFromData(data.get(), IID_IOleObject, OLERENDER_FORMAT, &format, site.get(),
                                         storage.get(), reinterpret_cast<void**>(&rawObject))) ||
        rawObject == nullptr) {
        return false;
    }
    ComPtr<IOleObject> object(rawObject);
    ::OleSetContainedObject(object.get(), TRUE);

    REOBJECT reo;
    std::memset(&reo, 0, sizeof reo);
    reo.cbStruct = sizeof reo;
    // REO_CP_SELECTION inserts at the current selection, which is why callers move the selection
    // first.
    reo.cp = REO_CP_SELECTION;
    if (FAILED(object->GetUserClassID(&reo.clsid))) {
        return false;
    }
    reo.poleobj = object.get();
    reo.pstg = storage.get();
    reo.polesite = site.get();
    reo.dvaspect = DVASPECT_CONTENT;
    return SUCCEEDED(ole->InsertObject(&reo));
}

bool CRichEditEx::InsertPictureFile(const CString& path) {
    SetSel(-1, 1);
    // LR_LOADFROMFILE reads path as a file name; a file that is not a bitmap gives null, and
    // nothing is inserted.
    HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (bitmap == nullptr) {
        return false;
    }
    return InsertBitmap(bitmap);
}

std::wstring CRichEditEx::WideText() {
    // In UTF-16 each character is one unit, so positions index it directly.
    GETTEXTLENGTHEX length{GTL_NUMCHARS | GTL_PRECISE, 1200};
    const LRESULT count = SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
    if (count <= 0) return std::wstring();
    std::wstring text(static_cast<size_t>(count) + 1, L'\0');
    GETTEXTEX request{static_cast<DWORD>(text.size() * sizeof(wchar_t)), GT_DEFAULT, 1200, nullptr, nullptr};
    const LRESULT got = SendMessage(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request),
                                    reinterpret_cast<LPARAM>(&text[0]));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

void CRichEditEx::AppendContentOf(CRichEditEx& source) {
    // Read whole and cut here: a range read in the ANSI code page can lose
    // the last double-byte characters.
    const std::wstring text = source.WideText();
    const long end = static_cast<long>(text.size());
    auto piece = [&text](long from, long to) {
        return to > from ? CString(WideToAnsi(text.substr(from, to - from)).c_str()) : CString();
    };
    // Without an OLE interface the count is zero, and the whole text is appended as one piece.
    ComPtr<IRichEditOle> ole(source.GetIRichEditOle());
    const LONG count = ole ? ole->GetObjectCount() : 0;
    // Objects come in the order of their places; each takes one character.
    long from = 0;
    // Example: the source holds "ab", then an object, then "cd", with the object at position 2.
    // The loop appends "ab", then a copy of the picture, and sets from to 3; the tail then appends
    // "cd". An object before from or past the text is skipped, and its character is then copied as
    // text.
    for (LONG i = 0; i < count; ++i) {
        REOBJECT reo;
        std::memset(&reo, 0, sizeof reo);
        reo.cbStruct = sizeof reo;
        if (FAILED(ole->GetObject(i, &reo, REO_GETOBJ_POLEOBJ))) continue;
        ComPtr<IOleObject> object(reo.poleobj);
        if (reo.cp < from || reo.cp >= end) continue;
        AppendText(piece(from, reo.cp));
        // InsertBitmap inserts at the selection, so the selection is moved to the end, after the
        // text just appended.
        SetSel(-1, -1);
        // The copy is the new object's; a picture that cannot be read is left out.
        if (HBITMAP copy = CopyBitmapOf(object.get())) InsertBitmap(copy);
        from = reo.cp + 1;
    }
    AppendText(piece(from, end));
}

// Counts every OLE object in the box, and returns zero when there is no interface.
int CRichEditEx::PictureCount() const {
    ComPtr<IRichEditOle> ole(GetIRichEditOle());
    return ole ? static_cast<int>(ole->GetObjectCount()) : 0;
}

// The base handler runs first and places the caret; hiding it afterwards keeps a message view from
// showing one.
void CRichEditEx::OnLButtonDown(UINT flags, CPoint point) {
    CRichEditCtrl::OnLButtonDown(flags, point);
    if (m_hideCaretOnClick) {
        HideCaret();
    }
}

bool CRichEditEx::IsOpenableAddress(const CString& address) {
    const char* s = address;
    const size_t n = std::strlen(s);
    size_t rest;
    if (n > 7 && ::_strnicmp(s, "http://", 7) == 0) {
        rest = 7;
    } else if (n > 8 && ::_strnicmp(s, "https://", 8) == 0) {
        rest = 8;
    } else {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c <= 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '`' || c == '<' || c == '>') {
            return false;
        }
    }
    return n > rest;
}

// Map entries from AppendLink or SetDocument win over the text itself, even when the address they
// hold would not open.
CString CRichEditEx::AddressOf(const CString& linkText) const {
    const auto found = m_links.find(linkText);
    if (found != m_links.end()) {
        return found->second;
    }
    // An address the control detected by itself opens its own text.
    return IsOpenableAddress(linkText) ? linkText : CString();
}

void CRichEditEx::OnLinkClicked(NMHDR* header, LRESULT* result) {
    *result = 0;
    const ENLINK* link = reinterpret_cast<const ENLINK*>(header);
    // Only the button release acts, so a click opens the page once, not on each mouse message the
    // notification reports.
    if (link->msg != WM_LBUTTONUP) {
        return;
    }
    const long length = link->chrg.cpMax - link->chrg.cpMin;
    // Empty, reversed, negative or over-long ranges are ignored, and this bounds the buffer below.
    if (link->chrg.cpMin < 0 || length <= 0 || length > kLongestLink) {
        return;
    }
    CHARRANGE range = link->chrg;
    SetSel(range);
    // Read through a buffer as long as the range needs, two bytes a character.
    std::vector<char> text(static_cast<size_t>(length) * 2 + 2, '\0');
    TEXTRANGEA request{range, text.data()};
    SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&request));
    const CString address = AddressOf(CString(text.data()));
    // Checked again even for mapped addresses, since a map entry may hold any text.
    if (!IsOpenableAddress(address)) {
        return;
    }
    AfxShellExecute(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

// Writes one object per link, in the map's key order.
void CRichEditEx::PublishProbeState(CProbeWriter& writer) {
    writer.BeginArray("links");
    for (const auto& l : m_links) {
        writer.BeginObject();
        writer.Add("text", l.first);
        writer.Add("url", l.second);
        writer.EndObject();
    }
    writer.EndArray();
}
