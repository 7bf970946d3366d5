// An owner-drawn push button whose face is a GDI+ image laid over the
// parent's pixels behind it. Every state's picture is made once, the first
// time the button is asked for its colours; a paint only copies one.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"

#include <afx/CBitmap.h>
#include <afx/CButton.h>
#include <afx/CDC.h>
#include <afx/CString.h>
#include <afx/CToolTipCtrl.h>

#include <memory>

class CGdipButton : public CButton {
public:
    // One state's picture: a DC with a bitmap of the button's size, both
    // freed (the DC's first bitmap put back) when it goes.
    class StatePicture {
    public:
        StatePicture() = default;
        ~StatePicture() { Free(); }
        StatePicture(const StatePicture&) = delete;
        StatePicture& operator=(const StatePicture&) = delete;
        bool Has() const { return m_dc.GetSafeHdc() != nullptr; }
        // A copy of `source`'s pixels over `size`.
        bool Make(CDC* compatibleWith, CDC* source, int x, int y, const CSize& size);
        void CopyTo(CDC* target, const CSize& size);
        void Free();
        CDC* Dc() { return &m_dc; }

    private:
        CDC m_dc;
        CBitmap m_bitmap;
        HGDIOBJ m_old = nullptr;
    };

    CGdipButton();
    ~CGdipButton() override;

    // The face; without it the button never makes its pictures.
    bool LoadStdImage(const CString& path);
    // The face a toggling button switches to.
    bool LoadAltImage(const CString& path);
    // Its presence gives the button a grey pressed picture.
    bool LoadPressedImage(const CString& path);
    void EnableToggle(BOOL toggle) { m_toggle = toggle; }
    // Drawn with the grey picture (the window is disabled with it).
    void EnableButton(BOOL enable);
    void SetToolTipText(const CString& text);

    BOOL IsPrepared() const { return m_prepared; }
    BOOL IsAltShown() const { return m_altShown; }
    // Which picture the last paint showed: "standard", "alternate",
    // "pressed", ... or "" before the first.
    const char* CurrentPictureName() const;

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void PaintBackground(CDC* dc);
    void DrawCurrentPicture(CDC* dc);
    void PublishProbeState(CProbeWriter& writer) override;

protected:
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnClicked();
    DECLARE_MESSAGE_MAP()

private:
    enum Picture { Background, Standard, StandardPressed, StandardHot, Alternate, AlternatePressed, AlternateHot,
                   Disabled, PictureCount };
    void Prepare(CDC* dc);
    void MakePicture(Picture which, Gdiplus::Image* image, const Gdiplus::ColorMatrix& matrix, CDC* work,
                     Gdiplus::Graphics& graphics, const CSize& size);
    static bool Load(const CString& path, GdiplusImagePtr& slot);

    BOOL m_hasAlternate = FALSE;
    BOOL m_prepared = FALSE;
    BOOL m_disabled = FALSE;
    BOOL m_toggle = FALSE;
    BOOL m_hover = FALSE;
    BOOL m_altShown = FALSE;
    GdiplusImagePtr m_altImage;
    GdiplusImagePtr m_stdImage;
    GdiplusImagePtr m_pressedImage;
    CString m_toolTipText;
    std::unique_ptr<CToolTipCtrl> m_toolTip;
    StatePicture m_pictures[PictureCount];
    int m_current = -1;
};
