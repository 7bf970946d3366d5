// An icon handle with the size it is drawn at; the icon goes with the object.
#pragma once

#include <afx/CDC.h>
#include <afx/HandleOwners.h>

#include <windows.h>

namespace Dravo {
namespace Drawing {

class DRIcon {
public:
    DRIcon() = default;
    virtual ~DRIcon() = default;
    DRIcon(const DRIcon&) = delete;
    DRIcon& operator=(const DRIcon&) = delete;

    // Loads an icon file at the given size (0, 0: the file's own), replacing
    // the icon held before; width and height become the size asked for, or
    // the loaded icon's when 0.
    bool LoadFromFile(const char* path, int width, int height);
    // DrawIconEx at (x, y) in the stored size; w and h do not change it.
    void Draw(CDC* dc, const int& x, const int& y, const int& w, const int& h);

    int m_width = 0;
    int m_height = 0;
    afx::IconHandle m_hIcon;
};

}  // namespace Drawing
}  // namespace Dravo
