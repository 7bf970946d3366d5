// GDI+ for the program's lifetime, and images that are always released
// before it ends.
#pragma once

#include <afx/CString.h>

#include <windows.h>
#include <gdiplus.h>

#include <memory>

namespace Dravo {
namespace Drawing {

// Starts GDI+ and shuts it down when destroyed. Images still alive at that
// moment (a window object that outlives the application's run) keep GDI+ up
// until the last of them is released, so no image is ever freed after
// GdiplusShutdown.
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

    bool Started() const { return started_; }
    // Images made through NewGdiplusImage that are not yet released.
    static long LiveImages();
    // Whether GDI+ is started and not yet shut down by a session.
    static bool IsRunning();

private:
    bool started_ = false;
};

struct GdiplusImageDeleter {
    void operator()(Gdiplus::Image* image) const;
};
using GdiplusImagePtr = std::unique_ptr<Gdiplus::Image, GdiplusImageDeleter>;
// A picture several windows draw; made from a GdiplusImagePtr, it keeps its
// deleter.
using SharedGdiplusImage = std::shared_ptr<Gdiplus::Image>;

// A new image of a file (ANSI path in the thread's code page). The object
// exists even when the file cannot be read: its status says so, and drawing
// it draws nothing.
GdiplusImagePtr NewGdiplusImage(const CString& path);

// The same from a copy of the file's bytes: the file itself is not held
// open, so it can be replaced while the picture is shown.
GdiplusImagePtr NewGdiplusImageFromBytes(const CString& path);

// The windows' loader: the slot's image is replaced (the old one released)
// by a new image of the path.
void LoadGdiplusImage(const CString& path, GdiplusImagePtr& slot);

// True when the image holds pixels (loaded without error).
bool IsImageLoaded(const Gdiplus::Image* image);

}  // namespace Drawing
}  // namespace Dravo

using Dravo::Drawing::GdiplusImagePtr;
using Dravo::Drawing::SharedGdiplusImage;
using Dravo::Drawing::LoadGdiplusImage;
