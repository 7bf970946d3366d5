// The dial pad's number box: a simple combo box of which only the edit field
// shows. It completes a typed number from its sorted list (the contact editor
// fills it) and works out, before a key reaches its edit field, what the text
// will be once the key is applied, for the pad's location line.
#pragma once

#include "Dravo.Drawing/DRFont.h"
#include "Dravo.Drawing/GdiplusSession.h"

#include <afx/CComboBox.h>
#include <afx/CDC.h>
#include <afx/CString.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class SearchComBoxEx : public CComboBox {
public:
    SearchComBoxEx();
    ~SearchComBoxEx() override = default;

    BOOL PreTranslateMessage(MSG* msg) override;
    // The text the box will hold once the key being pressed is applied.
    CString GetEditedText() const { return editedText; }
    // A point font of that size in "Arial", bold, with a repaint.
    void SetBoldFont(int pointSize);
    // The frame picture around the box, into the page's drawing.
    void DrawBackground(CDC* dc);
    // The frame drawn around the box, in the page's coordinates.
    CRect FrameRect() const;

    // The text the key being pressed leaves, from the text and the selection
    // [start, end) before it; the second member tells whether the key may
    // complete the text from the list. Keys other than Backspace, Delete and
    // digits leave `current` as it is. `typed` is the character a digit key
    // types with the keys held with it (Shift+8 types "*"): 0 when it types
    // none, -1 when it types its own digit.
    static CString EditedTextFor(UINT virtualKey, const CString& text, int start, int end, const CString& current,
                                 bool* mayComplete, int typed = -1);
    // The character the key types with the keyboard's state as it is now; 0
    // when it types none.
    static int TypedCharacter(UINT virtualKey, UINT scanCode);

    bool autoCompleteOn = true;
    GdiplusImagePtr m_frame;
    Dravo::Drawing::DRFont m_font;
    CString editedText;

protected:
    afx_msg void OnEditUpdate();
    DECLARE_MESSAGE_MAP()

private:
    void Complete();
    bool m_completing = false;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
