/*
 * The rectangle's corner and size become the GDI+ destination; a null DC or an image that failed
 * to load draws nothing.
 */
#include "Dravo.Drawing/DrawImageStretched.h"

#include "Dravo.Drawing/GdiplusSession.h"

void DrawImageStretched(CDC* dc, Gdiplus::Image* image, const CRect& destination) {
    if (dc == nullptr || !Dravo::Drawing::IsImageLoaded(image)) {
        return;
    }
    Gdiplus::Graphics graphics(dc->GetSafeHdc());
    graphics.DrawImage(image, destination.left, destination.top, destination.Width(), destination.Height());
}
