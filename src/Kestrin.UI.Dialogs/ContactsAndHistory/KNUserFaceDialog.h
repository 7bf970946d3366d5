// The emoticon picker: a small modal pop-up at the cursor with the 105 faces
// of the program folder's "Face" folder in 7 rows of 15; the face under the
// mouse is framed and the next left click picks it.
#pragma once

#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"

#include <afx/CBitmap.h>
#include <afx/CPoint.h>
#include <afx/CSize.h>

#include <memory>
#include <utility>
#include <vector>
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNUserFaceDialog : public KNDialog {
public:
    enum { IDD = IDD_USERFACE };
    enum { Rows = 7, Columns = 15, FaceCount = 105, CellSize = 29, FaceSize = 28 };
    enum { Width = 446, Height = 311 };

    KNUserFaceDialog(const POINT& anchor, CWnd* parent);
    ~KNUserFaceDialog() override;

    // The picked face's file under the program folder, or the empty text
    // when none was picked.
    CString GetSelectedFace() const;

    // Where the picker opens for a cursor at the anchor on a screen of the
    // given width: above the cursor when there is room, never past the
    // screen's right edge.
    static CPoint PlaceFor(const POINT& anchor, int screenWidth);
    // The top-left corner of a cell, client coordinates.
    static CPoint CellOrigin(int row, int column);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void PublishProbeState(CProbeWriter& writer) override;

protected:
    void LoadFaces();
    // Marks the cells whose face loaded.
    void MarkCells();
    void Place();

    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM dc, LPARAM flags);
    // The whole client area, drawn off screen and copied to the target.
    void PaintTo(CDC* target);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
private:
    POINT anchor;
    CSize windowSize{Width, Height};
    CBitmap titleBarBitmap;
    std::vector<std::pair<CString, std::unique_ptr<CBitmap>>> faces;
    int page = 0;
    CPoint hoveredCell{0, 0};
    int selectedFace = -1;
    bool cellHasFace[FaceCount] = {};
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
