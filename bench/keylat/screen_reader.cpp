/*
 * Copies rectangles of the root window into memory that the caller views through Pixels. The
 * constructor tries to set up one shared segment big enough for the whole screen; if that does not
 * work out, read falls back to a plain XGetImage. Either way the pixels stay owned by the reader,
 * in the segment or in last_, which is why a result lasts only until the next read or the reader's
 * end.
 */
#include "screen_reader.hpp"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

namespace clavora::bench {

ScreenReader::ScreenReader(Display* display) : display_(display) {
    const int screen = XDefaultScreen(display_);
    root_ = XRootWindow(display_, screen);
    visual_ = XDefaultVisual(display_, screen);
    depth_ = XDefaultDepth(display_, screen);
    screen_width_ = XDisplayWidth(display_, screen);
    screen_height_ = XDisplayHeight(display_, screen);
    if (visual_->red_mask != 0xff0000 || visual_->green_mask != 0xff00 || visual_->blue_mask != 0xff)
        problem_ = "the screen is not 24-bit RGB";
    if (!XShmQueryExtension(display_)) return;
    // Four bytes for each pixel of the full screen, so a clipped rectangle of any size fits: 1280
    // by 1024 needs 5242880 bytes.
    const auto bytes = static_cast<std::size_t>(screen_width_) * static_cast<std::size_t>(screen_height_) * 4;
    shm_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shm_.shmid < 0) return;
    shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    if (shm_.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(shm_.shmid, IPC_RMID, nullptr);
        return;
    }
    shm_.readOnly = False;
    shm_ok_ = XShmAttach(display_, &shm_) != 0;
    // The round trip lets the server handle the attach before the segment is marked for removal.
    XSync(display_, False);
    // Marked for removal now: it goes once both sides have let go, even if this process dies.
    shmctl(shm_.shmid, IPC_RMID, nullptr);
    if (!shm_ok_) shmdt(shm_.shmaddr);
}

ScreenReader::~ScreenReader() {
    if (last_) XDestroyImage(last_);
    if (shm_ok_) {
        XShmDetach(display_, &shm_);
        XSync(display_, False);
        shmdt(shm_.shmaddr);
    }
}

bool ScreenReader::read(int x, int y, int width, int height, Pixels& out) {
    // Clipping moves the origin as well: x = -5 with width 20 gives x0 = 0 and x1 = 15, so out.x
    // is 0 and out.width 15.
    const int x0 = std::max(0, x);
    const int y0 = std::max(0, y);
    const int x1 = std::min(screen_width_, x + width);
    const int y1 = std::min(screen_height_, y + height);
    if (x1 <= x0 || y1 <= y0 || problem_) return false;
    const auto w = static_cast<unsigned>(x1 - x0);
    const auto h = static_cast<unsigned>(y1 - y0);
    if (last_) {
        XDestroyImage(last_);
        last_ = nullptr;
    }
    if (shm_ok_) {
        // One image header per size over the same segment; the header is all that is made.
        XImage* image = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, shm_.shmaddr, &shm_, w, h);
        if (!image) return false;
        const bool ok = XShmGetImage(display_, root_, image, x0, y0, XAllPlanes()) != 0;
        const bool format_ok = image->bits_per_pixel == 32;
        // Filled in before success is known, so go by the return value and not by out.
        out = {x0, y0, static_cast<int>(w), static_cast<int>(h), reinterpret_cast<const std::uint8_t*>(shm_.shmaddr),
               image->bytes_per_line};
        image->data = nullptr;  // the segment is not the header's to free
        XDestroyImage(image);
        return ok && format_ok;
    }
    // Kept in last_ because out.data points into this image.
    last_ = XGetImage(display_, root_, x0, y0, w, h, XAllPlanes(), ZPixmap);
    if (!last_ || last_->bits_per_pixel != 32) return false;
    out = {x0, y0, static_cast<int>(w), static_cast<int>(h), reinterpret_cast<const std::uint8_t*>(last_->data),
           last_->bytes_per_line};
    return true;
}

}  // namespace clavora::bench
