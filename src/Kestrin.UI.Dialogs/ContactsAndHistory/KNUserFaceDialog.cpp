/*
 * A modal emoticon picker that opens beside an anchor point, loads each numbered face bitmap from
 * the program folder's Face folder and paints the faces into a 7-by-15 grid under a tiled title
 * bar. OnInitDialog places the window, loads the faces and marks which cells hold a loaded face.
 * It then captures the mouse, so every later move and click comes here. A move over a marked cell
 * sets hoveredCell and selectedFace. A left click then ends with IDOK, while a right button
 * release, Escape, or a left click outside the window ends with IDCANCEL.
 */
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNUserFaceDialog.h"

#include "Dravo.Drawing/ClientPaintBuffer.h"
#include "Dravo.Drawing/DrawingHelpers.h"
#include "Kestrin.UI.Dialogs/Shared/KNFrameBitmaps.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CProbeWriter.h>

#include <algorithm>

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNUserFaceDialog, CDialog)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, &KNUserFaceDialog::OnPrintClient)
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

namespace {

const COLORREF kBackground = 0xFEF7E8;
const COLORREF kGridArea = 0xF6E6E0;
const COLORREF kBottomLine = 0xB5630A;
const COLORREF kHighlight = 0xFF0000;
// The client offset of cell (0,0)'s top-left corner; CellOrigin and the hit test in OnMouseMove
// both measure from here.
const int kGridLeft = 6;
const int kGridTop = 29;

}  // namespace

KNUserFaceDialog::KNUserFaceDialog(const POINT& at, CWnd* parent) : KNDialog(IDD, parent), anchor(at) {}

KNUserFaceDialog::~KNUserFaceDialog() = default;

// Cells sit on a CellSize pitch, one pixel more than FaceSize, which leaves a one-pixel line
// between faces. Example: row 2, column 3 gives (6 + 29*3, 29 + 29*2) = (93, 87).
CPoint KNUserFaceDialog::CellOrigin(int row, int column) {
    return CPoint(kGridLeft + CellSize * column, kGridTop + CellSize * row);
}

// Example: anchor (1200, 100) on a 1280-wide screen gives y = 100, because 100 - 311 is negative,
// and x = 1280 - 446 = 834.
CPoint KNUserFaceDialog::PlaceFor(const POINT& at, int screenWidth) {
    const int y = at.y - Height >= 0 ? at.y - Height : at.y;
    const int x = at.x + Width > screenWidth ? screenWidth - Width : at.x;
    return CPoint(x, y);
}

BOOL KNUserFaceDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    KNFrameBitmaps::LoadSized(titleBarBitmap,
                              SkinManager::Instance()->GetSkinInfo()->GetSkinDirectory() + "FaceDlg_TitleBar.bmp",
                              1, 23);
    Place();
    LoadFaces();
    MarkCells();
    // Mouse messages from outside the window too: a click there cancels.
    SetCapture();
    return TRUE;
}

void KNUserFaceDialog::Place() {
    const CPoint at = PlaceFor(anchor, ::GetSystemMetrics(SM_CXSCREEN));
    // wndTopMost with SWP_NOACTIVATE keeps the picker above other windows without taking
    // activation.
    SetWindowPos(&wndTopMost, at.x, at.y, windowSize.cx, windowSize.cy, SWP_NOACTIVATE);
    Invalidate();
}

void KNUserFaceDialog::LoadFaces() {
    faces.clear();
    // Files are named 1.bmp to 105.bmp in order, so entry i holds file i+1.bmp; GetSelectedFace
    // relies on this to turn selectedFace into a path.
    for (int i = 1; i <= FaceCount; ++i) {
        CString name;
        name.Format("%d.bmp", i);
        auto bitmap = std::make_unique<CBitmap>();
        // A face that does not load keeps its place, so the numbering holds.
        KNFrameBitmaps::LoadSized(*bitmap, m_appDirectory + "Face\\" + name, FaceSize, FaceSize);
        faces.emplace_back(name, std::move(bitmap));
    }
}

void KNUserFaceDialog::MarkCells() {
    const int first = page * FaceCount;
    // With page 0 and 105 entries, first is 0 and shown is 105; the clamp to 0..FaceCount keeps
    // first + n inside faces.
    const int shown = std::max(0, std::min<int>(FaceCount, static_cast<int>(faces.size()) - first));
    for (int n = 0; n < FaceCount; ++n) {
        // Only a face that is there marks its cell: an empty cell is never
        // highlighted or picked.
        cellHasFace[n] = n < shown && faces[first + n].second->GetSafeHandle() != nullptr;
    }
}

CString KNUserFaceDialog::GetSelectedFace() const {
    // The cast to unsigned turns the initial -1 into a huge value, so one comparison rejects both
    // "nothing picked" and any index past the list.
    if (static_cast<unsigned>(selectedFace) < faces.size()) {
        return m_appDirectory + "Face\\" + faces[selectedFace].first;
    }
    return CString();
}

void KNUserFaceDialog::OnOK() { EndDialog(IDOK); }

void KNUserFaceDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL KNUserFaceDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        if (msg->wParam == VK_ESCAPE) {
            OnCancel();
            return TRUE;
        }
        if (msg->wParam == VK_RETURN) {
            OnOK();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

void KNUserFaceDialog::OnPaint() {
    CPaintDC paint(this);
    PaintTo(&paint);
}

LRESULT KNUserFaceDialog::OnPrintClient(WPARAM dc, LPARAM flags) {
    PaintTo(CDC::FromHandle(reinterpret_cast<HDC>(dc)));
    return 0;
}

void KNUserFaceDialog::PaintTo(CDC* target) {
    CRect client;
    GetClientRect(&client);
    Dravo::Drawing::ClientPaintBuffer memory(target, client);

    DrawRectangle(&memory, RGB(0, 0, 0), kBackground, CRect(0, 0, Width, Height));
    memory.FillSolidRect(5, 28, 436, 233, kGridArea);
    // The title bar bitmap is one pixel wide, so it is stamped at every x from 1 to 444 to form
    // the 23-pixel strip.
    for (int x = 1; x <= 444; ++x) {
        DrawBitmapAt(&titleBarBitmap, &memory, x, 1, 1, 23);
    }
    DrawLine(&memory, kBottomLine, CPoint(5, 284), CPoint(441, 285));

    // The cells are marked again on every paint, so a face that did not load is never drawn.
    MarkCells();
    const int first = page * FaceCount;
    for (int n = 0; n < FaceCount; ++n) {
        if (cellHasFace[n]) {
            const CPoint cell = CellOrigin(n / Columns, n % Columns);
            DrawBitmapAt(faces[first + n].second.get(), &memory, cell.x, cell.y, FaceSize, FaceSize);
        }
    }
    // (0,0) means no hovered cell: CellOrigin never returns it, since every cell starts at (6, 29)
    // or beyond.
    if (hoveredCell != CPoint(0, 0)) {
        DrawFrameRect(&memory, CRect(hoveredCell, CSize(CellSize, CellSize)), kHighlight);
    }
}

// Nothing is erased, because PaintTo draws the background itself.
BOOL KNUserFaceDialog::OnEraseBkgnd(CDC* dc) { return TRUE; }

void KNUserFaceDialog::OnMouseMove(UINT flags, CPoint point) {
    if (point.x >= kGridLeft && point.x < 439 && point.y >= kGridTop && point.y < 231) {
        // A point on a cell's left or top line belongs to no cell.
        const int column = (point.x - kGridLeft) / CellSize;
        const int row = (point.y - kGridTop) / CellSize;
        const CPoint cell = CellOrigin(row, column);
        const int n = Columns * row + column;
        // Example: point (100, 90) gives column 94/29 = 3 and row 61/29 = 2, origin (93, 87) and n
        // = 15*2 + 3 = 33. Point (93, 90) lies on that cell's left line and is ignored. The row
        // and column checks keep n inside cellHasFace.
        if (row < Rows && column < Columns && point.x > cell.x && point.y > cell.y && cellHasFace[n]) {
            if (hoveredCell != CPoint(0, 0)) {
                // The old and new frames are invalidated one pixel past the cell, without erase,
                // so both frames are redrawn by PaintTo.
                InvalidateRect(CRect(hoveredCell, CSize(CellSize + 1, CellSize + 1)), FALSE);
            }
            hoveredCell = cell;
            InvalidateRect(CRect(hoveredCell, CSize(CellSize + 1, CellSize + 1)), FALSE);
            selectedFace = n;
        }
    }
    Default();
}

// hoveredCell keeps the last face hovered and is not cleared when the pointer leaves the grid, so
// any left click after a hover picks it. Because of the capture, the click point may lie outside
// the client area, so it is compared in screen coordinates with the window rectangle.
void KNUserFaceDialog::OnLButtonDown(UINT flags, CPoint point) {
    if (hoveredCell != CPoint(0, 0)) {
        OnOK();
    } else {
        CPoint screen = point;
        ClientToScreen(&screen);
        CRect window;
        GetWindowRect(&window);
        if (!window.PtInRect(screen)) {
            OnCancel();
        }
    }
    Default();
}

void KNUserFaceDialog::OnRButtonUp(UINT flags, CPoint point) {
    OnCancel();
    Default();
}

void KNUserFaceDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    // markedCells counts the cells with a loaded face; selectedFile stays the empty text until a
    // face is hovered.
    writer.Add("faces", static_cast<int>(faces.size()));
    int marked = 0;
    for (bool m : cellHasFace) marked += m ? 1 : 0;
    writer.Add("markedCells", marked);
    writer.Add("selectedFace", selectedFace);
    writer.BeginArray("hoveredCell");
    writer.Value(static_cast<int>(hoveredCell.x));
    writer.Value(static_cast<int>(hoveredCell.y));
    writer.EndArray();
    writer.Add("selectedFile", GetSelectedFace());
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
