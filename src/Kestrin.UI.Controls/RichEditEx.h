// A read-only rich edit view that appends plain, coloured and link text,
// inserts pictures as static objects and opens the address behind a
// clicked link in the default browser.
#pragma once

#include <afx/CRichEditCtrl.h>
#include <afx/CString.h>

#include <map>
#include <string>
#include <vector>

class CRichEditEx : public CRichEditCtrl {
public:
    // What a caller may show when a picture file is no bitmap.
    static const char* const kBadBitmapText;

    // A whole text made up piece by piece, to go into the view in one piece:
    // each append would lay the view out again, which in Wine's rich edit
    // costs about a second per few pages already shown.
    class Document {
    public:
        // Line breaks of any kind become the view's paragraph ends.
        void Add(const CString& text, COLORREF colour);
        void AddLink(const CString& text, const CString& address);
        bool IsEmpty() const { return m_text.empty(); }

    private:
        friend class CRichEditEx;
        struct Span {
            long start;
            long end;
            COLORREF colour;
            bool link;
            CString text;  // a link's, as the view shows it
            CString address;
        };
        long Append(const CString& text);
        std::wstring m_text;  // paragraphs ended by "\r", one character each
        std::vector<Span> m_spans;
    };

    CRichEditEx();
    ~CRichEditEx() override;

    void AppendText(const CString& text);
    void AppendLine(const CString& text);
    // The colour stays for later calls.
    void AppendFormattedText(const CString& text, COLORREF colour);
    void ClearText();
    // The whole text replaced by the document, read as plain text (a piece
    // that looks like RTF stays text), in the size and face of appended text,
    // in textColour where a piece has no other.
    void SetDocument(const Document& document, COLORREF textColour);
    void SetDefaultFont(const CString& face, LONG height);
    // A later link with the same text replaces the address.
    void AppendLink(const CString& text, const char* url);
    void SetLinkFormat();
    // A static picture object at the selection; false when it could not.
    bool InsertBitmap(HBITMAP bitmap);
    // False (nothing inserted) when the file is no loadable bitmap.
    bool InsertPictureFile(const CString& path);
    // Appends another box's text with copies of its pictures in their places.
    void AppendContentOf(CRichEditEx& source);
    // Picture objects in the box.
    int PictureCount() const;

    // An address the view may hand to the browser: http:// or https://,
    // nothing else, without blanks, control characters or quotes.
    static bool IsOpenableAddress(const CString& address);
    // The address a link's text opens: its map entry, else the text itself
    // (an address the control found on its own); empty when none.
    CString AddressOf(const CString& linkText) const;

    void PublishProbeState(CProbeWriter& writer) override;

    // A view of messages hides its caret when clicked; a box the user types
    // into keeps it.
    bool m_hideCaretOnClick = true;

protected:
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLinkClicked(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    long EndPosition();
    // The whole text in UTF-16, paragraphs ended by "\r", an object one character.
    std::wstring WideText();

    std::map<CString, CString> m_links;
    CHARFORMATA m_defaultFormat;
    CHARFORMATA m_appendFormat;
};
