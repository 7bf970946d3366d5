// The nine border pieces of the framed windows (profile, notice, chat), each
// loaded from the skin folder scaled to the size it is drawn at.
#pragma once

#include <afx/CBitmap.h>
#include <afx/CDC.h>
#include <afx/CRect.h>
#include <afx/CString.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNFrameBitmaps {
public:
    enum Piece {
        TopLeft,
        TopMiddle,
        TopRight,
        MiddleLeft,
        MiddleMiddle,
        MiddleRight,
        BottomLeft,
        BottomMiddle,
        BottomRight,
        PieceCount
    };

    // topPrefix names the three top pieces ("Wnd_Top" or "ChatWnd_Top"),
    // topHeight is their height and the top corners' width (30 or 50); the
    // side and bottom pieces are the shared 13-pixel "Wnd_" ones. A missing
    // file leaves its piece empty, and an empty piece is not drawn.
    void Load(const CString& skinFolder, const char* topPrefix, int topHeight);
    void Release();

    // The whole client rectangle: corners copied, edges and centre stretched.
    void Paint(CDC* dc, const CRect& client) const;

    int TopHeight() const { return m_topHeight; }
    bool IsLoaded(Piece piece) const { return m_pieces[piece].GetSafeHandle() != nullptr; }

    // A bitmap file loaded scaled to width x height; false when it is none.
    static bool LoadSized(CBitmap& bitmap, const CString& path, int width, int height);

private:
    CBitmap m_pieces[PieceCount];
    int m_topHeight = 30;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
