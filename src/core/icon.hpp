#pragma once
// Reads the window icon out of an .ico file: the first 16 x 16 image, as
// straight (not premultiplied) RGBA with 8 bits per channel.

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace clavora::core {

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // row-major, top row first, 4 bytes per pixel
};

struct IconError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The first image of the given size in the icon directory. Images may be
// stored as BMP (1, 4, 8, 24 or 32 bits per pixel) or as 8-bit RGB/RGBA PNG.
// Throws IconError when the file is malformed or holds no such image.
[[nodiscard]] RgbaImage decode_ico_image(std::string_view ico, std::uint32_t width, std::uint32_t height);

}  // namespace clavora::core
