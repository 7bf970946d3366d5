// Writes GIF files frame by frame (solid rectangles), so the tests know
// exactly what each frame shows and how long.
#pragma once

#include <string>
#include <vector>

class GifBuilder {
public:
    // Palette indexes of the colours every GIF written here carries.
    enum Colour { Red = 0, Green = 1, Blue = 2, White = 3 };
    struct Frame {
        int x = 0, y = 0, width = 0, height = 0;
        int colour = Red;
        int delay = 10;        // hundredths; -1 writes no control extension
        int disposal = 0;
        int transparent = -1;  // palette index drawn as see-through, or -1
    };

    GifBuilder(int width, int height) : width_(width), height_(height) {}
    Frame& Add(int colour, int delay, int disposal = 0);
    // A frame over part of the screen.
    Frame& AddAt(int x, int y, int w, int h, int colour, int delay, int disposal = 0);
    // With a looping application block and a comment before the frames.
    std::string Build() const;
    bool Write(const std::string& path) const;

    std::vector<Frame> frames;

private:
    int width_;
    int height_;
};
