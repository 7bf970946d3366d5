/*
 * Paints an owner-drawn button from bitmaps made ahead of time, one per state. The first reflected
 * colour request or DrawItem that finds a window, a DC, a loaded standard image and a non-empty
 * client area runs Prepare. Prepare copies the parent's pixels behind the button into the
 * Background picture. It then makes each state's picture by laying that background down and
 * drawing a GDI+ image through a colour matrix on top. DrawItem picks a state from the disabled
 * flag, the pressed flag, hover and the alternate face, and copies that picture. A click on a
 * toggling button flips the face; the pictures are never remade.
 */
#include "Kestrin.UI.Controls/CGdipButton.h"

#include "Dravo.Drawing/CMemDCEx.h"

#include <afx/CProbeWriter.h>
#include <afx/HandleOwners.h>

namespace {

const Gdiplus::ColorMatrix kBrighten = {{{1.05f, 0, 0, 0, 0},
                                         {0, 1.05f, 0, 0, 0},
                                         {0, 0, 1.05f, 0, 0},
                                         {0, 0, 0, 1, 0},
                                         {0.05f, 0.05f, 0.05f, 0, 1}}};
// Every output colour channel gets the same sum 0.3R + 0.59G + 0.11B, which turns the image grey;
// alpha is kept. Example: pure red (1, 0, 0) becomes (0.3, 0.3, 0.3).
const Gdiplus::ColorMatrix kGrey = {{{0.3f, 0.3f, 0.3f, 0, 0},
                                     {0.59f, 0.59f, 0.59f, 0, 0},
                                     {0.11f, 0.11f, 0.11f, 0, 0},
                                     {0, 0, 0, 1, 0},
                                     {0, 0, 0, 0, 1}}};

// Indexed by the Picture enum from Background to Disabled, so the order must match it;
// CurrentPictureName and PublishProbeState both read it by index.
const char* const kPictureNames[] = {"background", "standard", "standard pressed", "standard hot",
                                     "alternate",  "alternate pressed", "alternate hot", "disabled"};

}  // namespace

// Frees first, so remaking a picture releases its old DC and bitmap. If either creation fails,
// whatever was made is freed and Has() stays false. The new bitmap stays selected into the DC, and
// m_old keeps the DC's original bitmap so that Free can put it back.
bool CGdipButton::StatePicture::Make(CDC* compatibleWith, CDC* source, int x, int y, const CSize& size) {
    Free();
    if (!m_dc.CreateCompatibleDC(compatibleWith) ||
        !m_bitmap.CreateCompatibleBitmap(compatibleWith, size.cx, size.cy)) {
        Free();
        return false;
    }
    m_old = ::SelectObject(m_dc.GetSafeHdc(), m_bitmap.GetSafeHandle());
    ::BitBlt(m_dc.GetSafeHdc(), 0, 0, size.cx, size.cy, source->GetSafeHdc(), x, y, SRCCOPY);
    return true;
}

// Copies from the origin of both DCs. A picture that was never made draws nothing, so the target
// keeps its pixels.
void CGdipButton::StatePicture::CopyTo(CDC* target, const CSize& size) {
    if (Has()) {
        ::BitBlt(target->GetSafeHdc(), 0, 0, size.cx, size.cy, m_dc.GetSafeHdc(), 0, 0, SRCCOPY);
    }
}

// The original bitmap is selected back before the DC and bitmap are deleted, because GDI will not
// delete a bitmap that is still selected into a DC.
void CGdipButton::StatePicture::Free() {
    if (m_dc.GetSafeHdc() != nullptr && m_old != nullptr) {
        ::SelectObject(m_dc.GetSafeHdc(), m_old);
    }
    m_old = nullptr;
    m_dc.DeleteDC();
    m_bitmap.DeleteObject();
}

BEGIN_MESSAGE_MAP(CGdipButton, CButton)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSEHOVER, &CGdipButton::OnMouseHover)
    ON_MESSAGE(WM_MOUSELEAVE, &CGdipButton::OnMouseLeave)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CGdipButton::OnClicked)
END_MESSAGE_MAP()

CGdipButton::CGdipButton() = default;

CGdipButton::~CGdipButton() {
    if (m_toolTip && m_toolTip->GetSafeHwnd() != nullptr) {
        m_toolTip->DestroyWindow();
    }
}

// The slot is replaced only when the new image loaded, so a failed load keeps the previous image.
bool CGdipButton::Load(const CString& path, GdiplusImagePtr& slot) {
    GdiplusImagePtr image = Dravo::Drawing::NewGdiplusImage(path);
    if (!Dravo::Drawing::IsImageLoaded(image.get())) {
        return false;
    }
    slot = std::move(image);
    return true;
}

bool CGdipButton::LoadStdImage(const CString& path) { return Load(path, m_stdImage); }

// A failed load leaves m_hasAlternate unchanged, so this still returns true if an earlier
// alternate image loaded.
bool CGdipButton::LoadAltImage(const CString& path) {
    m_hasAlternate = Load(path, m_altImage) ? TRUE : m_hasAlternate;
    return m_hasAlternate != FALSE;
}

bool CGdipButton::LoadPressedImage(const CString& path) { return Load(path, m_pressedImage); }

// The flag is stored even before the window exists, so DrawItem picks the Disabled picture from
// the first paint. The window itself is enabled or disabled only once it exists.
void CGdipButton::EnableButton(BOOL enable) {
    m_disabled = !enable;
    if (GetSafeHwnd() != nullptr) {
        EnableWindow(enable);
        Invalidate();
    }
}

// Before the window exists this only stores the text. The tool tip is made on the first call that
// has a window. If creating it fails, the pointer is reset so that a later call tries again.
void CGdipButton::SetToolTipText(const CString& text) {
    m_toolTipText = text;
    if (GetSafeHwnd() == nullptr) {
        return;
    }
    if (!m_toolTip) {
        m_toolTip = std::make_unique<CToolTipCtrl>();
        if (!m_toolTip->Create(this)) {
            m_toolTip.reset();
            return;
        }
        m_toolTip->AddTool(this, text);
        m_toolTip->Activate(TRUE);
    } else {
        m_toolTip->UpdateTipText(text, this);
    }
}

// m_current is -1 until Prepare or DrawItem sets it.
const char* CGdipButton::CurrentPictureName() const {
    return m_current >= 0 ? kPictureNames[m_current] : "";
}

void CGdipButton::PreSubclassWindow() {
    // BS_OWNERDRAW makes Windows send DrawItem instead of drawing the button itself.
    ModifyStyle(0, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

BOOL CGdipButton::PreTranslateMessage(MSG* msg) {
    // Quick clicks are clicks.
    if (msg->message == WM_LBUTTONDBLCLK) {
        msg->message = WM_LBUTTONDOWN;
    }
    // The tool tip must see the mouse messages to know when to show or hide.
    if (m_toolTip && m_toolTip->GetSafeHwnd() != nullptr) {
        m_toolTip->RelayEvent(msg);
    }
    return CButton::PreTranslateMessage(msg);
}

void CGdipButton::MakePicture(Picture which, Gdiplus::Image* image, const Gdiplus::ColorMatrix& matrix, CDC* work,
                              Gdiplus::Graphics& graphics, const CSize& size) {
    // The background goes in first so that the image's transparent parts show the parent's pixels.
    // The image is drawn at its own size from the origin, not stretched to the button.
    PaintBackground(work);
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&matrix);
    const INT w = static_cast<INT>(image->GetWidth());
    const INT h = static_cast<INT>(image->GetHeight());
    graphics.DrawImage(image, Gdiplus::Rect(0, 0, w, h), 0, 0, w, h, Gdiplus::UnitPixel, &attributes);
    // A synchronous flush makes sure the GDI+ drawing has reached the DC before Make copies it
    // with BitBlt.
    graphics.Flush(Gdiplus::FlushIntentionSync);
    m_pictures[which].Make(work, work, 0, 0, size);
}

void CGdipButton::Prepare(CDC* dc) {
    // Each early return leaves m_prepared FALSE, so the next colour request or paint tries again.
    // Example: a button whose client area is still 0×0 gets its pictures only once it has a size.
    if (m_prepared || !m_stdImage || dc == nullptr || GetSafeHwnd() == nullptr) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    const CSize size = client.Size();
    if (size.cx <= 0 || size.cy <= 0) {
        return;
    }
    CMemDCEx work(dc, client, FALSE);
    {
        // The inner block destroys the Graphics before `work` goes out of scope.
        Gdiplus::Graphics graphics(work.GetSafeHdc());
        if (!m_pictures[Background].Has()) {
            // The parent's pixels where the button stands, taken once.
            CWnd* parent = GetParent();
            CRect place;
            GetWindowRect(&place);
            HWND parentWnd = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
            ::MapWindowPoints(nullptr, parentWnd, reinterpret_cast<POINT*>(&place), 2);
            afx::WindowDC parentDC(parentWnd);
            CDC* from = CDC::FromHandle(parentDC);
            m_pictures[Background].Make(from, from, place.left, place.top, size);
        }
        // The pressed, hot and disabled pictures are made only together with Standard; each one is
        // skipped if it already exists.
        if (!m_pictures[Standard].Has()) {
            MakePicture(Standard, m_stdImage.get(), kBrighten, &work, graphics, size);
            if (m_pressedImage) {
                MakePicture(StandardPressed, m_stdImage.get(), kGrey, &work, graphics, size);
            }
            if (!m_pictures[StandardHot].Has()) {
                MakePicture(StandardHot, m_stdImage.get(), kBrighten, &work, graphics, size);
            }
            if (!m_pictures[Disabled].Has()) {
                MakePicture(Disabled, m_stdImage.get(), kGrey, &work, graphics, size);
            }
        }
        if (!m_pictures[Alternate].Has() && m_hasAlternate && m_altImage) {
            MakePicture(Alternate, m_altImage.get(), kBrighten, &work, graphics, size);
            if (!m_pictures[AlternatePressed].Has()) {
                MakePicture(AlternatePressed, m_altImage.get(), kBrighten, &work, graphics, size);
            }
            if (!m_pictures[AlternateHot].Has()) {
                MakePicture(AlternateHot, m_altImage.get(), kBrighten, &work, graphics, size);
            }
        }
    }
    // Gives DrawCurrentPicture a picture before any DrawItem has chosen one.
    if (m_current < 0) {
        m_current = Standard;
    }
    // From here on Prepare returns at once, so images loaded later do not change the pictures.
    m_prepared = TRUE;
}

HBRUSH CGdipButton::CtlColor(CDC* dc, UINT) {
    // The colour request is used only as an early chance to prepare with a DC; the null return
    // gives no brush of its own.
    Prepare(dc);
    return nullptr;
}

void CGdipButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    // Asked to paint before any colour request: the pictures are made now.
    Prepare(dc);
    if (!m_prepared) {
        return;
    }
    int chosen;
    // Disabled wins over everything else; pressed wins over hover. Example: a toggling button
    // showing its alternate face, while pressed, picks AlternatePressed. If that picture was never
    // made, the Alternate picture is shown instead.
    if (m_disabled) {
        chosen = Disabled;
    } else if (dis->itemState & ODS_SELECTED) {
        chosen = m_altShown ? AlternatePressed : StandardPressed;
    } else if (m_hover) {
        chosen = m_altShown ? AlternateHot : StandardHot;
    } else {
        chosen = m_altShown ? Alternate : Standard;
    }
    // A state without a picture of its own shows the face it belongs to.
    if (!m_pictures[chosen].Has()) {
        chosen = m_altShown && m_pictures[Alternate].Has() ? Alternate : Standard;
    }
    m_current = chosen;
    DrawCurrentPicture(dc);
}

BOOL CGdipButton::OnClicked() {
    // A toggling button switches its face once per click, not per paint.
    if (m_toggle && m_hasAlternate) {
        m_altShown = !m_altShown;
        // FALSE asks the next paint not to erase; the pictures cover the client area anyway.
        Invalidate(FALSE);
    }
    return FALSE;  // the parent hears of the click too
}

void CGdipButton::PaintBackground(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    m_pictures[Background].CopyTo(dc, client.Size());
}

void CGdipButton::DrawCurrentPicture(CDC* dc) {
    if (m_current < 0) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    m_pictures[m_current].CopyTo(dc, client.Size());
}

// Erasing is skipped because the copied picture covers the whole client area.
BOOL CGdipButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CGdipButton::OnMouseMove(UINT, CPoint) {}

LRESULT CGdipButton::OnMouseHover(WPARAM, LPARAM) { return 0; }

LRESULT CGdipButton::OnMouseLeave(WPARAM, LPARAM) { return 0; }

void CGdipButton::PublishProbeState(CProbeWriter& writer) {
    writer.Add("prepared", m_prepared != FALSE);
    writer.Add("picture", CurrentPictureName());
    writer.Add("alternateShown", m_altShown != FALSE);
    writer.Add("toggle", m_toggle != FALSE);
    writer.Add("disabled", m_disabled != FALSE);
    writer.BeginArray("pictures");
    for (int i = 0; i < PictureCount; ++i) {
        // Only the pictures that were actually made are listed.
        if (m_pictures[i].Has()) writer.Value(kPictureNames[i]);
    }
    writer.EndArray();
}
