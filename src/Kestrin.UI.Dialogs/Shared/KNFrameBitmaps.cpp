/*
 * Loads the nine border bitmaps from the skin folder, each scaled at load time to the size Paint
 * draws it at, and paints them around a client rectangle. Load must come before Paint, and Release
 * or a new Load drops the previous bitmaps.
 */
#include "Kestrin.UI.Dialogs/Shared/KNFrameBitmaps.h"

#include "Dravo.Drawing/DrawingHelpers.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {
// Width and height of the side and bottom border pieces, and of the bottom corners.
const int kEdge = 13;
}  // namespace

// The old bitmap is dropped before loading, so a failed load leaves the piece empty rather than
// stale.
bool KNFrameBitmaps::LoadSized(CBitmap& bitmap, const CString& path, int width, int height) {
    bitmap.DeleteObject();
    HANDLE h = ::LoadImageA(nullptr, path, IMAGE_BITMAP, width, height, LR_LOADFROMFILE);
    if (h == nullptr) {
        return false;
    }
    return bitmap.Attach(h) != FALSE;
}

// The top height is kept for Paint; the middle pieces are loaded one pixel wide and stretched when
// drawn.
void KNFrameBitmaps::Load(const CString& skinFolder, const char* topPrefix, int topHeight) {
    m_topHeight = topHeight;
    const CString top = skinFolder + topPrefix;
    LoadSized(m_pieces[TopLeft], top + "_Left.bmp", topHeight, topHeight);
    LoadSized(m_pieces[TopMiddle], top + "_Middle.bmp", 1, topHeight);
    LoadSized(m_pieces[TopRight], top + "_Right.bmp", topHeight, topHeight);
    LoadSized(m_pieces[MiddleLeft], skinFolder + "Wnd_Middle_Left.bmp", kEdge, kEdge);
    LoadSized(m_pieces[MiddleMiddle], skinFolder + "Wnd_Middle_Middle.bmp", 1, kEdge);
    LoadSized(m_pieces[MiddleRight], skinFolder + "Wnd_Middle_Right.bmp", kEdge, kEdge);
    LoadSized(m_pieces[BottomLeft], skinFolder + "Wnd_Bottom_Left.bmp", kEdge, kEdge);
    LoadSized(m_pieces[BottomMiddle], skinFolder + "Wnd_Bottom_Middle.bmp", 1, kEdge);
    LoadSized(m_pieces[BottomRight], skinFolder + "Wnd_Bottom_Right.bmp", kEdge, kEdge);
}

void KNFrameBitmaps::Release() {
    for (CBitmap& piece : m_pieces) {
        piece.DeleteObject();
    }
}

void KNFrameBitmaps::Paint(CDC* dc, const CRect& client) const {
    // With a 300 x 200 client and T = 30, the top corners cover 0-30 and 270-300 and the top
    // middle is stretched over 30-270. The sides run from 30 to 187, and the bottom row from 187
    // to 200.
    const int W = client.Width();
    const int H = client.Height();
    const int T = m_topHeight;
    auto piece = [this](Piece p) { return const_cast<CBitmap*>(&m_pieces[p]); };
    // The right-hand pieces end on the last column, so no unpainted line is
    // left inside the rounded region.
    DrawBitmap(piece(TopLeft), dc, CRect(0, 0, T, T));
    DrawBitmapStretch(piece(TopMiddle), dc, CRect(T, 0, W - T, T));
    DrawBitmap(piece(TopRight), dc, CRect(W - T, 0, W, T));
    DrawBitmapStretch(piece(MiddleLeft), dc, CRect(0, T, kEdge, H - kEdge));
    DrawBitmapStretch(piece(MiddleMiddle), dc, CRect(kEdge, T, W - kEdge, H - kEdge));
    DrawBitmapStretch(piece(MiddleRight), dc, CRect(W - kEdge, T, W, H - kEdge));
    DrawBitmap(piece(BottomLeft), dc, CRect(0, H - kEdge, kEdge, H));
    DrawBitmapStretch(piece(BottomMiddle), dc, CRect(kEdge, H - kEdge, W - kEdge, H));
    DrawBitmap(piece(BottomRight), dc, CRect(W - kEdge, H - kEdge, W, H));
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
