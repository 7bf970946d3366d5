// A static control that shows a picture from the resources or from memory
// and plays a GIF of several frames on a thread of its own.
#pragma once

#include "base/OwnedThread.h"
#include "base/OwnedThreads.h"

#include <afx/CStatic.h>
#include <afx/CString.h>
#include <afx/HandleOwners.h>

#include <ole2.h>
#include <olectl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class CPictureEx : public CStatic {
public:
    using PicturePtr = afx::ComPtr<IPicture>;

    // One decoded frame of an animated GIF.
    struct TFrame {
        PicturePtr picture;
        CSize size;
        CSize offset;
        int delay = 0;     // hundredths of a second as stored; -1 without one
        int disposal = 0;  // 0 to 7
    };

    CPictureEx();
    ~CPictureEx() override;

    BOOL Load(LPCSTR resourceName, LPCSTR resourceType);
    BOOL Load(HGLOBAL data, DWORD size);
    // Shows a single picture, or starts the animation (TRUE also when it
    // already runs: there is never a second one).
    BOOL Draw();
    // From another thread the stop is carried to the user-interface thread.
    void StopAnimation();
    void Release();
    BOOL IsAnimatedGif() const;
    BOOL IsPlaying() const;

    // How long frame `index` stays up, in milliseconds; 0 out of range.
    int GetFrameCount() const;
    DWORD GetFrameTime(int index) const;
    CSize GetPictureSize() const { return m_pictureSize; }
    COLORREF GetBackgroundColor() const { return m_background; }

    void PublishProbeState(CProbeWriter& writer) override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The memory picture and the frames, shared by the control and its
    // animation thread: whichever lets go last frees them, so a thread that
    // outlives a stop never paints into freed frames.
    struct Canvas;
    // One run of the animation thread: its own exit event and flag.
    struct Run;

    static void AnimateFrames(Canvas& canvas, Run& run);
    BOOL LoadSingle(HGLOBAL data, DWORD size, bool keepSize);
    BOOL PrepareMemoryDC(int width, int height);
    void CopyPicture(HDC target);
    // Stops the run on whatever thread the object goes.
    void EndAnimation();

    CRect m_paintRect;
    CSize m_pictureSize;
    COLORREF m_background = 0xFFFFFF;
    bool m_isGif = false;
    bool m_loaded = false;
    PicturePtr m_picture;
    std::shared_ptr<Canvas> m_canvas;
    std::shared_ptr<Run> m_run;
    // Stopped runs on their way out; the control's end waits for them.
    OwnedThreads m_stopped;
    OwnedThread m_thread;
    int m_starts = 0;
};
