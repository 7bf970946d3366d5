/*
 * Buffers a whole client area: drawing lands in a client-sized bitmap at the same coordinates. The
 * destructor copies the bitmap to the target's top-left corner and then reselects the old bitmap.
 */
#include "Dravo.Drawing/ClientPaintBuffer.h"

namespace Dravo {
namespace Drawing {

ClientPaintBuffer::ClientPaintBuffer(CDC* target, const CRect& client) : m_target(target), m_client(client) {
    CreateCompatibleDC(target);
    m_bitmap.CreateCompatibleBitmap(target, client.Width(), client.Height());
    m_oldBitmap = SelectObject(&m_bitmap);
}

ClientPaintBuffer::ClientPaintBuffer(CDC* target, const CRect& client, COLORREF fill)
    : ClientPaintBuffer(target, client) {
    FillSolidRect(&m_client, fill);
}

ClientPaintBuffer::~ClientPaintBuffer() {
    m_target->BitBlt(0, 0, m_client.Width(), m_client.Height(), this, 0, 0, SRCCOPY);
    SelectObject(m_oldBitmap);
}

}  // namespace Drawing
}  // namespace Dravo
