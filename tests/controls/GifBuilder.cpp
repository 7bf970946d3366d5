#include "GifBuilder.h"

#include "ControlsTestSupport.h"

namespace {

void Put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// LZW with a minimum code size of 2 and a clear code after every two
// pixels, so every code stays 3 bits wide.
std::string SolidImageData(int pixels, int colour) {
    std::string bits;
    unsigned long acc = 0;
    int count = 0;
    auto emit = [&](unsigned code) {
        acc |= static_cast<unsigned long>(code) << count;
        count += 3;
        while (count >= 8) {
            bits += static_cast<char>(acc & 0xFF);
            acc >>= 8;
            count -= 8;
        }
    };
    emit(4);
    for (int i = 0; i < pixels; ++i) {
        emit(static_cast<unsigned>(colour));
        if (i % 2 == 1) emit(4);
    }
    emit(5);
    if (count > 0) bits += static_cast<char>(acc & 0xFF);
    std::string out(1, static_cast<char>(2));
    for (size_t i = 0; i < bits.size(); i += 255) {
        const std::string piece = bits.substr(i, 255);
        out += static_cast<char>(piece.size());
        out += piece;
    }
    out += static_cast<char>(0);
    return out;
}

}  // namespace

GifBuilder::Frame& GifBuilder::Add(int colour, int delay, int disposal) {
    return AddAt(0, 0, width_, height_, colour, delay, disposal);
}

GifBuilder::Frame& GifBuilder::AddAt(int x, int y, int w, int h, int colour, int delay, int disposal) {
    Frame f;
    f.x = x;
    f.y = y;
    f.width = w;
    f.height = h;
    f.colour = colour;
    f.delay = delay;
    f.disposal = disposal;
    frames.push_back(f);
    return frames.back();
}

std::string GifBuilder::Build() const {
    std::string out = "GIF89a";
    Put16(out, width_);
    Put16(out, height_);
    out += static_cast<char>(0x81);  // global table of 4 colours
    out += static_cast<char>(0);
    out += static_cast<char>(0);
    const unsigned char palette[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    out.append(reinterpret_cast<const char*>(palette), sizeof palette);
    // Loop for ever, and a comment: blocks the frame walker steps over.
    out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    out += std::string("\x21\xFE\x04test\x00", 8);
    for (const Frame& f : frames) {
        if (f.delay >= 0) {
            out += std::string("\x21\xF9\x04", 3);
            out += static_cast<char>((f.disposal << 2) | (f.transparent >= 0 ? 1 : 0));
            Put16(out, f.delay);
            out += static_cast<char>(f.transparent >= 0 ? f.transparent : 0);
            out += static_cast<char>(0);
        }
        out += static_cast<char>(0x2C);
        Put16(out, f.x);
        Put16(out, f.y);
        Put16(out, f.width);
        Put16(out, f.height);
        out += static_cast<char>(0);
        out += SolidImageData(f.width * f.height, f.colour);
    }
    out += ';';
    return out;
}

bool GifBuilder::Write(const std::string& path) const { return WriteWholeFile(path, Build()); }
