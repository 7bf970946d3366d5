/*
 * Draws a GDI+ image through a Graphics on the DC's handle; a null DC or an unloaded image returns
 * early.
 */
#include "Dravo.Drawing/DrawImageAt.h"

#include "Dravo.Drawing/GdiplusSession.h"

void DrawImageAt(CDC* dc, Gdiplus::Image* image, int x, int y, int width, int height) {
    if (dc == nullptr || !Dravo::Drawing::IsImageLoaded(image)) {
        return;
    }
    Gdiplus::Graphics graphics(dc->GetSafeHdc());
    graphics.DrawImage(image, x, y, width, height);
}
