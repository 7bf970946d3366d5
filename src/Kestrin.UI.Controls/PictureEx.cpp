/*
 * Shows a picture loaded from a resource or a global memory block, and plays GIFs of several
 * frames. Data that is not GIF goes whole to OleLoadPicture as one picture. GIF data is walked by
 * GifWalker, and each frame is rebuilt as a GIF of its own and loaded as a separate IPicture.
 * Pictures are drawn into a Canvas memory bitmap that the control and the animation thread share
 * through shared_ptr, and every render and every copy to the screen holds the canvas lock. A Load
 * must succeed before Draw, which either renders the single picture or starts AnimateFrames on
 * m_thread.
 */
#include "Kestrin.UI.Controls/PictureEx.h"

#include <afx/CProbeWriter.h>
#include <afx/CUiQueue.h>
#include <afx/CWinApp.h>
#include <afx/CWndLife.h>
#include <afx/HandleOwners.h>

#include <cstring>

namespace {

// kUnknown also means the walker cannot read at that place, so NextFrame ends the walk on it.
enum BlockKind { kUnknown, kApplication, kComment, kControl, kPlainText, kImage, kTrailer };

// Byte 10 is the screen descriptor's packed field, read below; bytes 6 and 8 hold the screen width
// and height.
const size_t kHeaderSize = 13;  // signature, version, logical screen descriptor

// Walks the blocks of GIF data; every read stays inside the data, and a
// block that would reach past it ends the walk.
class GifWalker {
public:
    GifWalker(const unsigned char* data, size_t size) : data_(data), size_(size) {
        if (size_ >= kHeaderSize && (data_[10] & 0x80) != 0) {
            // Three bytes per entry and 2^(n+1) entries: low bits of 7 give 3 << 8 = 768 bytes.
            // Without flag 0x80 the table size stays 0.
            colourTable_ = 3u << ((data_[10] & 7) + 1);
        }
    }

    size_t ColourTableSize() const { return colourTable_; }
    // The first block starts right after the header and the global colour table, so Load calls
    // this before each walk.
    void Rewind() { offset_ = kHeaderSize + colourTable_; }

    BlockKind KindAt(size_t at) const {
        if (at >= size_) return kUnknown;
        switch (data_[at]) {
        case 0x2C: return kImage;
        case 0x3B: return kTrailer;
        case 0x21:
            // An extension introducer in the last byte has no label to read, so it counts as
            // unknown.
            if (at + 1 >= size_) return kUnknown;
            switch (data_[at + 1]) {
            case 0xFF: return kApplication;
            case 0xFE: return kComment;
            case 0xF9: return kControl;
            case 0x01: return kPlainText;
            default: return kUnknown;
            }
        default: return kUnknown;
        }
    }

    // Length of a chain of sub-blocks, its zero length byte included; 0 when
    // it runs past the data.
    size_t ChainLength(size_t at) const {
        // Example: the bytes 3,a,b,c,0 give n = 4 and then 5, so the result is 5. A complete chain
        // therefore never measures 0, and 0 can mean the chain was cut short.
        size_t n = 0;
        for (;;) {
            if (at + n >= size_) return 0;
            const size_t len = data_[at + n];
            n += len + 1;
            if (len == 0) return n;
        }
    }

    // 0 when unknown or cut short.
    size_t BlockLength(size_t at) const {
        size_t chain = 0;
        switch (KindAt(at)) {
        case kApplication:
            // 14 = introducer, label, block size byte and the 11 bytes of that block.
            chain = ChainLength(at + 14);
            return chain ? 14 + chain : 0;
        case kComment:
            chain = ChainLength(at + 2);
            return chain ? 2 + chain : 0;
        // A fixed 8 bytes: introducer, label, size byte, 4 data bytes and a terminator.
        case kControl: return 8;
        case kPlainText:
            // 15 = introducer, label, size byte and a 12-byte block.
            chain = ChainLength(at + 15);
            return chain ? 15 + chain : 0;
        case kImage: {
            // The image descriptor is 10 bytes; its byte 9 holds the local colour table flag and
            // size.
            if (at + 10 > size_) return 0;
            const unsigned char packed = data_[at + 9];
            const size_t local = (packed & 0x80) ? (3u << ((packed & 7) + 1)) : 0;
            // The LZW minimum code size byte comes before the chain.
            chain = ChainLength(at + 10 + local + 1);
            // Example: with no local table and a 5-byte chain, the block is 11 + 0 + 5 = 16 bytes.
            return chain ? 11 + local + chain : 0;
        }
        case kTrailer: return 1;
        default: return 0;
        }
    }

    bool SkipBlock() {
        const size_t len = BlockLength(offset_);
        // A length of 0 marks an unknown or cut-short block.
        if (len < 1 || offset_ + len > size_) return false;
        offset_ += len;
        return true;
    }

    // One frame: its first block (a control extension when there is one)
    // and the end of its image or text block.
    bool NextFrame(size_t* first, size_t* end, size_t* control, size_t* picture) {
        *control = SIZE_MAX;
        for (;;) {
            const BlockKind k = KindAt(offset_);
            // Leading application or comment extensions are skipped. A trailer, an unknown byte or
            // a cut-short block ends the walk with no frame.
            if (k == kUnknown || k == kTrailer || BlockLength(offset_) == 0) return false;
            if (k == kControl || k == kImage || k == kPlainText) break;
            if (!SkipBlock()) return false;
        }
        *first = offset_;
        // A control extension belongs to the next image or text block; any blocks between them
        // stay inside the frame's span from first to end.
        if (KindAt(offset_) == kControl) {
            *control = offset_;
            if (!SkipBlock()) return false;
            for (;;) {
                const BlockKind k = KindAt(offset_);
                if (k == kUnknown || k == kTrailer || BlockLength(offset_) == 0) return false;
                if (k == kImage || k == kPlainText) break;
                if (!SkipBlock()) return false;
            }
        }
        *picture = offset_;
        if (!SkipBlock()) return false;
        *end = offset_;
        return true;
    }

    // Little-endian 16-bit read with no bounds check. Callers read only inside the header or
    // inside a block whose length has been measured.
    unsigned Word(size_t at) const { return data_[at] | (data_[at + 1] << 8); }
    const unsigned char* Data() const { return data_; }

private:
    const unsigned char* data_;
    size_t size_;
    // Points before any global colour table, so it is only right once Rewind has run.
    size_t offset_ = kHeaderSize;
    size_t colourTable_ = 0;
};

// Global memory freed unless handed on.
class GlobalBlock {
public:
    explicit GlobalBlock(HGLOBAL h) : h_(h) {}
    ~GlobalBlock() {
        if (h_ != nullptr) ::GlobalFree(h_);
    }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    HGLOBAL get() const { return h_; }
    // Hands the handle on; after this the destructor frees nothing.
    HGLOBAL release() {
        HGLOBAL h = h_;
        h_ = nullptr;
        return h;
    }

private:
    HGLOBAL h_;
};

// Unlocks global memory at the end of the scope.
class GlobalLockScope {
public:
    // GlobalLock may fail and leave p_ null; the destructor and Unlock then skip the unlock.
    explicit GlobalLockScope(HGLOBAL h) : h_(h), p_(::GlobalLock(h)) {}
    ~GlobalLockScope() {
        if (p_ != nullptr) ::GlobalUnlock(h_);
    }
    GlobalLockScope(const GlobalLockScope&) = delete;
    GlobalLockScope& operator=(const GlobalLockScope&) = delete;
    void* get() const { return p_; }
    void Unlock() {
        if (p_ != nullptr) ::GlobalUnlock(h_);
        p_ = nullptr;
    }

private:
    HGLOBAL h_;
    void* p_;
};

// With freeWithStream the stream frees the memory when it is released; without it the caller keeps
// ownership. The stream itself is released on return.
CPictureEx::PicturePtr LoadPicture(HGLOBAL memory, DWORD size, bool freeWithStream) {
    IStream* rawStream = nullptr;
    if (::CreateStreamOnHGlobal(memory, freeWithStream ? TRUE : FALSE, &rawStream) != S_OK || rawStream == nullptr) {
        return nullptr;
    }
    const afx::ComPtr<IStream> stream(rawStream);
    IPicture* picture = nullptr;
    const HRESULT hr = ::OleLoadPicture(stream.get(), static_cast<LONG>(size), FALSE, IID_IPicture,
                                        reinterpret_cast<void**>(&picture));
    if (FAILED(hr)) {
        return nullptr;
    }
    return CPictureEx::PicturePtr(picture);
}

// A picture's HIMETRIC size.
SIZE HimetricOf(IPicture* picture) {
    // get_Width and get_Height results are not checked; on failure the size stays 0.
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC h = 0;
    picture->get_Width(&w);
    picture->get_Height(&h);
    return SIZE{w, h};
}

}  // namespace

struct CPictureEx::Canvas {
    // The bitmaps go back out of their DCs before the owners delete both.
    ~Canvas() {
        if (saveDC) ::SelectObject(saveDC.get(), saveOld);
        if (memDC) ::SelectObject(memDC.get(), oldBitmap);
    }

    // Held around every render, disposal and copy to the screen.
    std::mutex lock;
    // Lets the thread invalidate the window without touching the CWnd.
    HWND hwnd = nullptr;
    afx::DcHandle memDC;
    afx::GdiObject<HBITMAP> bitmap;
    HGDIOBJ oldBitmap = nullptr;
    CSize size;
    // The colour that Fill paints for disposal 2 and when the loop starts over.
    COLORREF background = 0xFFFFFF;
    std::vector<TFrame> frames;
    // Index of the frame on show. It is kept across stops, so a new run resumes there.
    int current = 0;
    // What lay under a frame of disposal method 3.
    afx::DcHandle saveDC;
    afx::GdiObject<HBITMAP> saveBitmap;
    HGDIOBJ saveOld = nullptr;
    CPoint saveAt;
    CSize saveSize;

    void Fill(int x, int y, int cx, int cy) {
        const afx::GdiObject<HBRUSH> brush(::CreateSolidBrush(background));
        RECT r{x, y, x + cx, y + cy};
        ::FillRect(memDC.get(), &r, brush);
    }

    // Copies the frame's rectangle of the canvas before the frame is drawn, for Dispose to
    // restore. If the DC or bitmap fails, nothing is saved and disposal 3 does nothing.
    void SaveUnder(const TFrame& f) {
        ForgetSaved();
        saveDC.reset(::CreateCompatibleDC(memDC.get()));
        saveBitmap.reset(::CreateCompatibleBitmap(memDC.get(), f.size.cx, f.size.cy));
        if (!saveDC || !saveBitmap) {
            ForgetSaved();
            return;
        }
        saveOld = ::SelectObject(saveDC.get(), saveBitmap);
        saveAt = CPoint(f.offset.cx, f.offset.cy);
        saveSize = f.size;
        ::BitBlt(saveDC.get(), 0, 0, f.size.cx, f.size.cy, memDC.get(), saveAt.x, saveAt.y, SRCCOPY);
    }

    // The old bitmap goes back into the DC before the DC is deleted.
    void ForgetSaved() {
        if (saveDC) {
            ::SelectObject(saveDC.get(), saveOld);
            saveDC.reset();
        }
        saveBitmap.reset();
    }

    // Disposals other than 2 and 3 leave the frame as drawn.
    void Dispose(const TFrame& f) {
        if (f.disposal == 2) {
            Fill(f.offset.cx, f.offset.cy, f.size.cx, f.size.cy);
        } else if (f.disposal == 3 && saveDC) {
            ::BitBlt(memDC.get(), saveAt.x, saveAt.y, saveSize.cx, saveSize.cy, saveDC.get(), 0, 0, SRCCOPY);
            ForgetSaved();
        }
    }

    bool Render(const TFrame& f) {
        if (!f.picture) return false;
        const SIZE hm = HimetricOf(f.picture.get());
        // A frame picture that already spans the logical screen carries the
        // frame at its place: drawn whole, else at the frame's offset.
        int px = 0, py = 0;
        {
            afx::WindowDC screen(nullptr);
            // HIMETRIC is 2540 units per inch: 2540 at 96 dpi gives 96 pixels.
            px = ::MulDiv(hm.cx, ::GetDeviceCaps(screen, LOGPIXELSX), 2540);
            py = ::MulDiv(hm.cy, ::GetDeviceCaps(screen, LOGPIXELSY), 2540);
        }
        int x = f.offset.cx, y = f.offset.cy, cx = f.size.cx, cy = f.size.cy;
        // Example: on a 200x100 screen, a 50x50 frame at (10,20) whose picture measures 200x100 is
        // drawn at (0,0) at 200x100.
        if (px == size.cx && py == size.cy && (cx != size.cx || cy != size.cy)) {
            x = 0;
            y = 0;
            cx = size.cx;
            cy = size.cy;
        }
        // The source rectangle starts at hm.cy with a negative height, since HIMETRIC y runs
        // upward; this draws the picture upright.
        return SUCCEEDED(f.picture->Render(memDC.get(), x, y, cx, cy, 0, hm.cy, hm.cx, -hm.cy, nullptr));
    }
};

struct CPictureEx::Run {
    // Manual reset: once set it stays set, so every later wait of this run returns at once.
    afx::KernelHandle exitEvent{::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<bool> exit{false};
    std::atomic<bool> playing{false};
};

BEGIN_MESSAGE_MAP(CPictureEx, CStatic)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_PRINTCLIENT, &CPictureEx::OnPrintClient)
END_MESSAGE_MAP()

CPictureEx::CPictureEx() = default;

CPictureEx::~CPictureEx() {
    // Going away on another thread: the thread is told to end and keeps the
    // frames until it does.
    if (!CUiQueue::RunsHere() && m_run) {
        m_run->exit = true;
        ::SetEvent(m_run->exitEvent.get());
    }
    // Release drops this object's references only; the thread's own copies keep the canvas and run
    // alive until it returns.
    Release();
}

BOOL CPictureEx::Load(LPCSTR resourceName, LPCSTR resourceType) {
    if (resourceName == nullptr || resourceType == nullptr) {
        return FALSE;
    }
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC info = ::FindResourceA(module, resourceName, resourceType);
    HGLOBAL resource = info != nullptr ? ::LoadResource(module, info) : nullptr;
    if (resource == nullptr) {
        if (IS_INTRESOURCE(resourceName)) {
            TRACE("Load (resource): Error loading resource %d\n", static_cast<int>(reinterpret_cast<ULONG_PTR>(resourceName)));
        } else {
            TRACE("Load (resource): Error loading resource %s\n", resourceName);
        }
        return FALSE;
    }
    const DWORD size = ::SizeofResource(module, info);
    // Load(HGLOBAL) needs a global block it can lock and measure. This copy is freed when `copy`
    // leaves scope, after Load has returned.
    GlobalBlock copy(::GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, size));
    if (copy.get() == nullptr) {
        TRACE("Load (resource): Error allocating memory\n");
        return FALSE;
    }
    {
        const void* from = ::LockResource(resource);
        GlobalLockScope to(copy.get());
        if (from == nullptr || to.get() == nullptr) {
            TRACE("Load (resource): Error locking memory\n");
            return FALSE;
        }
        std::memcpy(to.get(), from, size);
    }
    return Load(copy.get(), size);
}

// The caller keeps ownership of `data`: it is only read here, and LoadSingle streams it without
// freeing it.
BOOL CPictureEx::Load(HGLOBAL data, DWORD size) {
    // Runs first, so a failed load leaves the control empty rather than showing the old picture.
    Release();
    if (data == nullptr) {
        return FALSE;
    }
    GlobalLockScope locked(data);
    const auto* bytes = static_cast<const unsigned char*>(locked.get());
    if (bytes == nullptr) {
        TRACE("Load: Error locking memory\n");
        return FALSE;
    }
    // A size larger than the block is cut to GlobalSize.
    const DWORD available = static_cast<DWORD>(::GlobalSize(data));
    if (size > available) {
        size = available;
    }
    // Data that is not GIF, or under 3 bytes, goes whole to OleLoadPicture; the lock is dropped
    // first because the stream uses the same block.
    if (size < 3 || std::memcmp(bytes, "GIF", 3) != 0) {
        locked.Unlock();
        return LoadSingle(data, size, false);
    }
    // Shorter than its header and screen descriptor: nothing to walk.
    if (size < kHeaderSize) {
        return FALSE;
    }
    m_isGif = true;
    GifWalker walker(bytes, size);
    m_pictureSize = CSize(walker.Word(6), walker.Word(8));
    size_t first = 0, end = 0, control = 0, picture = 0;
    int count = 0;
    walker.Rewind();
    // This first pass only counts frames, so the single-frame case is chosen before any memory is
    // allocated.
    while (walker.NextFrame(&first, &end, &control, &picture)) {
        ++count;
    }
    if (count == 0) {
        m_isGif = false;
        return FALSE;
    }
    // Each frame becomes a GIF of its own: the header, the frame's blocks and
    // a trailer. A single frame is loaded the same way, so data cut or
    // spoilt after it still shows it.
    auto canvas = std::make_shared<Canvas>();
    walker.Rewind();
    // The header and global colour table are copied ahead of every frame.
    const size_t head = kHeaderSize + walker.ColourTableSize();
    while (walker.NextFrame(&first, &end, &control, &picture)) {
        // Example: head 13 + 768 = 781 and a span of 1000 give 1782 bytes; the last byte is the
        // trailer.
        const size_t length = head + (end - first) + 1;
        GlobalBlock frameData(::GlobalAlloc(count == 1 ? GMEM_MOVEABLE : GMEM_FIXED, length));
        if (frameData.get() == nullptr) {
            // A frame whose memory cannot be allocated is skipped; the other frames still load.
            continue;
        }
        {
            GlobalLockScope frameLock(frameData.get());
            auto* out = static_cast<unsigned char*>(frameLock.get());
            std::memcpy(out, bytes, head);
            std::memcpy(out + head, bytes + first, end - first);
            out[length - 1] = ';';
        }
        // keepSize keeps the screen size from the header. LoadSingle does not free the block, so
        // frameData frees it on return.
        if (count == 1) {
            locked.Unlock();
            const BOOL single = LoadSingle(frameData.get(), static_cast<DWORD>(length), true);
            return single;
        }
        TFrame frame;
        if (control != SIZE_MAX) {
            // The delay sits in bytes 4 and 5 of the control block, and the disposal in bits 2 to
            // 4 of byte 3.
            frame.delay = static_cast<int>(walker.Word(control + 4));
            frame.disposal = (bytes[control + 3] >> 2) & 7;
        } else {
            frame.delay = -1;
        }
        // Plain-text frames keep a zero offset and size.
        if (walker.KindAt(picture) == kImage) {
            frame.offset = CSize(walker.Word(picture + 1), walker.Word(picture + 3));
            frame.size = CSize(walker.Word(picture + 5), walker.Word(picture + 7));
        }
        // The stream frees the frame's memory once the picture is made.
        frame.picture = LoadPicture(frameData.release(), static_cast<DWORD>(length), true);
        // Pictures that fail to load are dropped, so there may be fewer frames than count.
        if (frame.picture) {
            canvas->frames.push_back(std::move(frame));
        }
    }
    locked.Unlock();
    if (canvas->frames.empty()) {
        m_isGif = false;
        return FALSE;
    }
    m_canvas = canvas;
    // The memory bitmap has the size of the logical screen.
    return PrepareMemoryDC(m_pictureSize.cx, m_pictureSize.cy);
}

BOOL CPictureEx::LoadSingle(HGLOBAL data, DWORD size, bool keepSize) {
    m_picture = LoadPicture(data, size, false);
    if (!m_picture) {
        m_isGif = false;
        return FALSE;
    }
    if (!keepSize) {
        // Without keepSize, the size comes from the picture's HIMETRIC at the control's DC
        // resolution.
        const SIZE hm = HimetricOf(m_picture.get());
        afx::WindowDC dc(GetSafeHwnd());
        m_pictureSize = CSize(::MulDiv(hm.cx, ::GetDeviceCaps(dc, LOGPIXELSX), 2540),
                              ::MulDiv(hm.cy, ::GetDeviceCaps(dc, LOGPIXELSY), 2540));
    }
    m_canvas = std::make_shared<Canvas>();
    return PrepareMemoryDC(m_pictureSize.cx, m_pictureSize.cy);
}

BOOL CPictureEx::PrepareMemoryDC(int width, int height) {
    // Without a window or a size, both the canvas and the picture are dropped and the load fails.
    if (GetSafeHwnd() == nullptr || width <= 0 || height <= 0) {
        m_canvas.reset();
        m_picture.reset();
        return FALSE;
    }
    // The window is resized to the picture and keeps its position.
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    Canvas& c = *m_canvas;
    {
        afx::WindowDC dc(m_hWnd);
        c.memDC.reset(::CreateCompatibleDC(dc));
        c.bitmap.reset(::CreateCompatibleBitmap(dc, width, height));
    }
    if (!c.memDC || !c.bitmap) {
        m_canvas.reset();
        m_picture.reset();
        return FALSE;
    }
    // The Canvas destructor selects oldBitmap back in.
    c.oldBitmap = ::SelectObject(c.memDC.get(), c.bitmap);
    c.hwnd = m_hWnd;
    c.size = CSize(width, height);
    m_background = ::GetSysColor(COLOR_BTNFACE);
    c.background = m_background;
    RECT all{0, 0, width, height};
    ::FillRect(c.memDC.get(), &all, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1)));
    // m_loaded is set only here, so Draw works only after a load that reached this point.
    m_loaded = true;
    return TRUE;
}

BOOL CPictureEx::IsAnimatedGif() const {
    // A single-frame GIF is loaded through LoadSingle and has no frames, so it does not count as
    // animated.
    return m_isGif && m_canvas && m_canvas->frames.size() > 1;
}

BOOL CPictureEx::IsPlaying() const { return m_run && m_run->playing; }

int CPictureEx::GetFrameCount() const {
    return m_canvas ? static_cast<int>(m_canvas->frames.size()) : 0;
}

DWORD CPictureEx::GetFrameTime(int index) const {
    if (index < 0 || index >= GetFrameCount()) {
        return 0;
    }
    // Without a delay (or with one below 5) a frame shows for 100 ms.
    const int delay = m_canvas->frames[index].delay;
    // delay is in hundredths of a second: 7 gives 70 ms, while -1 or 0 to 4 give 100 ms.
    return delay < 5 ? 100 : static_cast<DWORD>(delay) * 10;
}

BOOL CPictureEx::Draw() {
    if (!m_loaded || !m_canvas) {
        TRACE("Call one of the CPictureEx::Load() member functions before calling Draw()\n");
        return FALSE;
    }
    if (IsAnimatedGif()) {
        // A running thread means a run is under way, and no second one is started.
        if (m_thread.IsRunning()) {
            return TRUE;  // already playing
        }
        // Each start gets a fresh Run, so a stopped thread that has not yet ended keeps its own
        // set event and flag.
        auto run = std::make_shared<Run>();
        if (!run->exitEvent) {
            TRACE("Draw: Couldn't start a GIF animation thread\n");
            return FALSE;
        }
        // The lambda holds shared copies, so the canvas and the run outlive a Release or the
        // control itself.
        std::shared_ptr<Canvas> canvas = m_canvas;
        run->playing = true;
        if (!m_thread.Start([canvas, run](ThreadStopper&) {
                AnimateFrames(*canvas, *run);
                run->playing = false;
            })) {
            TRACE("Draw: Couldn't start a GIF animation thread\n");
            return FALSE;
        }
        m_run = run;
        // Counts successful starts, for the probe.
        ++m_starts;
        return TRUE;
    }
    if (!m_picture) {
        return FALSE;
    }
    const SIZE hm = HimetricOf(m_picture.get());
    HRESULT hr;
    {
        std::lock_guard<std::mutex> hold(m_canvas->lock);
        // The single picture is drawn once into the canvas under the lock; the Invalidate below
        // makes OnPaint copy it.
        hr = m_picture->Render(m_canvas->memDC.get(), 0, 0, m_pictureSize.cx, m_pictureSize.cy, 0, hm.cy, hm.cx,
                               -hm.cy, nullptr);
    }
    if (FAILED(hr)) {
        return FALSE;
    }
    Invalidate(FALSE);
    return TRUE;
}

// Loops while exit is unset: it renders the current frame, waits its delay or until the exit
// event, disposes of the frame and moves on. The lock is free during the wait, so paints can copy.
void CPictureEx::AnimateFrames(Canvas& canvas, Run& run) {
    {
        // The disposal the last stop left pending.
        std::lock_guard<std::mutex> hold(canvas.lock);
        // On the very first run this disposes of frame 0 before it is drawn: disposal 2 fills it
        // with the background, and 3 finds nothing saved.
        canvas.Dispose(canvas.frames[canvas.current]);
    }
    while (!run.exit) {
        int delay;
        {
            std::lock_guard<std::mutex> hold(canvas.lock);
            const TFrame& f = canvas.frames[canvas.current];
            // The area under the frame is saved before Render covers it.
            if (f.disposal == 3) {
                canvas.SaveUnder(f);
            }
            if (canvas.Render(f)) {
                ::InvalidateRect(canvas.hwnd, nullptr, FALSE);
            }
            delay = f.delay;
        }
        if (run.exit) break;
        ::WaitForSingleObject(run.exitEvent.get(), delay < 5 ? 100 : static_cast<DWORD>(delay) * 10);
        if (run.exit) break;
        std::lock_guard<std::mutex> hold(canvas.lock);
        canvas.Dispose(canvas.frames[canvas.current]);
        if (++canvas.current >= static_cast<int>(canvas.frames.size())) {
            canvas.current = 0;
            // Example: with 3 frames, current goes from 2 to 3, wraps to 0, and the canvas is
            // cleared to the background.
            canvas.Fill(0, 0, canvas.size.cx, canvas.size.cy);
        }
    }
}

void CPictureEx::StopAnimation() {
    // The run and its thread belong to the window's thread.
    if (!ASSERT_WND_THREAD(this)) return;
    EndAnimation();
}

void CPictureEx::EndAnimation() {
    if (m_run) {
        m_run->playing = false;
        m_run->exit = true;
        ::SetEvent(m_run->exitEvent.get());
    }
    // The thread ends at its next look at the flag, after at most one
    // frame's paint into the canvas it shares; nothing waits for it here.
    m_thread.StopInto(m_stopped);
    m_run.reset();
}

// Leaves the control as a new one: the canvas goes once the thread also lets go of it.
void CPictureEx::Release() {
    EndAnimation();
    m_picture.reset();
    m_canvas.reset();
    m_paintRect.SetRectEmpty();
    m_pictureSize = CSize(0, 0);
    m_isGif = false;
    m_loaded = false;
    m_background = 0xFFFFFF;
}

void CPictureEx::CopyPicture(HDC target) {
    if (!m_canvas || !m_canvas->memDC) {
        return;
    }
    std::lock_guard<std::mutex> hold(m_canvas->lock);
    // An empty m_paintRect copies the whole picture; otherwise only that part of the canvas is
    // copied, to the origin.
    if (m_paintRect.IsRectEmpty()) {
        ::BitBlt(target, 0, 0, m_pictureSize.cx, m_pictureSize.cy, m_canvas->memDC.get(), 0, 0, SRCCOPY);
    } else {
        ::BitBlt(target, 0, 0, m_paintRect.Width(), m_paintRect.Height(), m_canvas->memDC.get(),
                 m_paintRect.left, m_paintRect.top, SRCCOPY);
    }
}

void CPictureEx::OnPaint() {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint validate the region even when CopyPicture has nothing to copy.
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CopyPicture(dc);
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CPictureEx::OnPrintClient(WPARAM wParam, LPARAM) {
    // The wParam of WM_PRINTCLIENT is the DC to draw into.
    CopyPicture(reinterpret_cast<HDC>(wParam));
    return 0;
}

void CPictureEx::OnDestroy() {
    // Stops the animation while the window still exists, since the thread invalidates it by
    // handle.
    StopAnimation();
    CStatic::OnDestroy();
}

void CPictureEx::PublishProbeState(CProbeWriter& writer) {
    writer.Add("loaded", m_loaded);
    writer.Add("animated", IsAnimatedGif() != FALSE);
    writer.Add("playing", IsPlaying() != FALSE);
    writer.Add("starts", m_starts);
    writer.BeginArray("frameTimes");
    for (int i = 0; i < GetFrameCount(); ++i) {
        // Each time is in milliseconds, as GetFrameTime gives it.
        writer.Value(static_cast<int>(GetFrameTime(i)));
    }
    writer.EndArray();
}
