/*
 * Loads an image through the drawing kit, counts its frames along the first frame dimension and
 * reads a delay for each frame. It then steps through or selects frames, keeping the index within
 * 0 to count-1, and draws the active frame stretched into the stored rectangle. Load starts with
 * Unload, so no frames or delays are kept from an earlier image.
 */
#include "Kestrin.UI.Controls/GifAnimation.h"

#include <memory>

bool GifAnimation::Load(const wchar_t* path) {
    Unload();
    if (path == nullptr || *path == L'\0') {
        return false;
    }
    // The images of the program are made through the drawing kit, which
    // takes ANSI paths; a path the code page cannot hold is refused.
    BOOL lossy = FALSE;
    // With a null buffer and length -1 the call returns the size needed, including the terminator.
    // `lossy` is set if any character has no mapping in the code page.
    const int n = ::WideCharToMultiByte(CP_ACP, 0, path, -1, nullptr, 0, nullptr, &lossy);
    if (n <= 0 || lossy) {
        return false;
    }
    std::string ansi(n, '\0');
    ::WideCharToMultiByte(CP_ACP, 0, path, -1, &ansi[0], n, nullptr, nullptr);
    m_image = Dravo::Drawing::NewGdiplusImage(ansi.c_str());
    if (!Dravo::Drawing::IsImageLoaded(m_image.get())) {
        m_image.reset();
        return false;
    }
    const UINT dimensions = m_image->GetFrameDimensionsCount();
    if (dimensions == 0) {
        return false;
    }
    std::unique_ptr<GUID[]> ids(new GUID[dimensions]);
    m_image->GetFrameDimensionsList(ids.get(), dimensions);
    // Frames are counted along the first dimension the image reports.
    m_frameCount = m_image->GetFrameCount(&ids[0]);
    if (m_frameCount < 2) {
        return true;
    }
    // The frame-delay property holds one value per frame, in hundredths of a second.
    const UINT size = m_image->GetPropertyItemSize(PropertyTagFrameDelay);
    if (size == 0) {
        return false;
    }
    std::unique_ptr<char[]> buffer(new char[size]);
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.get());
    if (m_image->GetPropertyItem(PropertyTagFrameDelay, size, item) != Gdiplus::Ok) {
        return false;
    }
    const auto* values = static_cast<const UINT*>(item->value);
    const unsigned stored = item->length / sizeof(UINT);
    // Frames with no stored value keep 100 ms. Each stored value is multiplied by 10 to give
    // milliseconds, with a floor of 100. Example: 5 becomes 50 ms, which is raised to 100; 12
    // becomes 120 ms.
    m_delays.assign(m_frameCount, 100);
    for (unsigned i = 0; i < m_frameCount && i < stored; ++i) {
        const unsigned ms = values[i] * 10;
        m_delays[i] = ms < 100 ? 100 : ms;
    }
    return true;
}

unsigned GifAnimation::GetFrameDelay(int index) const {
    if (!IsAnimated() || m_delays.empty()) {
        return 0;
    }
    // -1 means the current frame; any other index out of range gives 0.
    if (index == -1) {
        index = static_cast<int>(m_currentFrame);
    }
    if (index < 0 || index >= static_cast<int>(m_frameCount)) {
        return 0;
    }
    return m_delays[index];
}

void GifAnimation::NextFrame() {
    if (!m_image || !IsAnimated()) {
        return;
    }
    // Wraps to the first frame. Example: with 4 frames, frame 3 goes to 0.
    m_currentFrame = (m_currentFrame + 1) % m_frameCount;
    m_image->SelectActiveFrame(&Gdiplus::FrameDimensionTime, m_currentFrame);
}

void GifAnimation::SelectFrame(int index) {
    // An index out of range is ignored and the current frame is kept.
    if (!m_image || index < 0 || index >= static_cast<int>(m_frameCount)) {
        return;
    }
    m_currentFrame = static_cast<unsigned>(index);
    m_image->SelectActiveFrame(&Gdiplus::FrameDimensionTime, m_currentFrame);
}

void GifAnimation::SetRect(int x, int y, int width, int height) {
    // Width and height become an exclusive right and bottom edge. Example: (10, 20, 30, 40) gives
    // {10, 20, 40, 60}.
    m_rect = RECT{x, y, x + width, y + height};
}

bool GifAnimation::Draw(HDC dc, int frame) {
    if (!m_image) {
        return false;
    }
    // -1 draws the active frame. A frame number out of range is ignored by SelectFrame, so the
    // current frame is drawn.
    if (frame != -1) {
        SelectFrame(frame);
    }
    Gdiplus::Graphics graphics(dc);
    return graphics.DrawImage(m_image.get(), static_cast<INT>(m_rect.left), static_cast<INT>(m_rect.top),
                              static_cast<INT>(m_rect.right - m_rect.left),
                              static_cast<INT>(m_rect.bottom - m_rect.top)) == Gdiplus::Ok;
}

void GifAnimation::Unload() {
    m_frameCount = 0;
    m_currentFrame = 0;
    m_delays.clear();
    m_image.reset();
}
