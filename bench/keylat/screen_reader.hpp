// Small rectangles of the screen (the root window, so whatever any program drew there), read
// through shared memory when the server offers it.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>

namespace clavora::bench {

// A read rectangle; valid until the next read. Pixels as 0xRRGGBB.
struct Pixels {
    int x = 0, y = 0, width = 0, height = 0;
    const std::uint8_t* data = nullptr;
    int stride = 0;
    std::uint32_t at(int sx, int sy) const {  // screen coordinates inside the rectangle
        return *reinterpret_cast<const std::uint32_t*>(data + (sy - y) * stride + (sx - x) * 4) & 0xffffffu;
    }
    const std::uint32_t* row(int sy) const {
        return reinterpret_cast<const std::uint32_t*>(data + (sy - y) * stride);
    }
};

class ScreenReader {
public:
    explicit ScreenReader(Display* display);
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // Empty when the screen has a pixel format this reader does not handle (it wants 32 bits
    // per pixel with red, green and blue in the low three bytes, as Xvfb's 24-bit depth has).
    const char* problem() const { return problem_; }
    bool shared_memory() const { return shm_ok_; }

    // Reads the rectangle, clipped to the screen. False when nothing is left or the read failed.
    bool read(int x, int y, int width, int height, Pixels& out);

private:
    Display* display_;
    Window root_;
    Visual* visual_;
    int depth_;
    int screen_width_;
    int screen_height_;
    XShmSegmentInfo shm_{};
    bool shm_ok_ = false;
    XImage* last_ = nullptr;  // the plain read's image, kept until the next read
    const char* problem_ = nullptr;
};

}  // namespace clavora::bench
