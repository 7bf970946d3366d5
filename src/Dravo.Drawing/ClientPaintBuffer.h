// A window's whole client area drawn off screen and copied onto the target
// in one go when the object goes, so a paint never shows half drawn.
#pragma once

#include <afx/CBitmap.h>
#include <afx/CDC.h>
#include <afx/CRect.h>

namespace Dravo {
namespace Drawing {

class ClientPaintBuffer : public CDC {
public:
    // The area starts as a new bitmap's pixels: for pictures that cover it.
    ClientPaintBuffer(CDC* target, const CRect& client);
    // The area starts filled with one colour.
    ClientPaintBuffer(CDC* target, const CRect& client, COLORREF fill);
    ~ClientPaintBuffer() override;
    ClientPaintBuffer(const ClientPaintBuffer&) = delete;
    ClientPaintBuffer& operator=(const ClientPaintBuffer&) = delete;

private:
    CDC* m_target;
    CRect m_client;
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
};

}  // namespace Drawing
}  // namespace Dravo
