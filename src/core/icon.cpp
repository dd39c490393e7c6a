/*
 * Extracts one image of a requested size from an icon file and returns it as top-down RGBA rows,
 * four bytes a pixel. decode_ico_image searches the directory for the size, cuts out that entry's
 * bytes and hands them to decode_png or decode_bmp, depending on their signature. Both check the
 * dimensions inside the image against the requested ones before sizing any pixel buffer. Reads of
 * the file go through Reader, whose range checks turn a truncated file into an IconError.
 */
#include "core/icon.hpp"

#include <zlib.h>

#include <cstdlib>
#include <string>

namespace clavora::core {

namespace {

// Bounds-checked view of bytes it does not own, so the data must outlive it. Offsets count from
// the start of the view, which is why a slice gets a Reader of its own.
class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    [[nodiscard]] std::uint32_t u8(std::size_t at) const { return byte(at); }
    [[nodiscard]] std::uint32_t u16le(std::size_t at) const { return byte(at) | byte(at + 1) << 8; }
    [[nodiscard]] std::uint32_t u32le(std::size_t at) const { return u16le(at) | u16le(at + 2) << 16; }
    [[nodiscard]] std::uint32_t u32be(std::size_t at) const {
        return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
    }
    [[nodiscard]] std::string_view slice(std::size_t at, std::size_t len) const {
        // Written as a subtraction after the first test, because at + len could wrap round for a
        // huge length and pass.
        if (at > data_.size() || len > data_.size() - at) throw IconError("icon file is truncated");
        return data_.substr(at, len);
    }
    [[nodiscard]] std::size_t size() const { return data_.size(); }

private:
    [[nodiscard]] std::uint32_t byte(std::size_t at) const {
        if (at >= data_.size()) throw IconError("icon file is truncated");
        // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and
        // spoil the values built from it.
        return static_cast<unsigned char>(data_[at]);
    }
    std::string_view data_;
};

// Picks whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c. Ties go to
// a, then b, and this order must stay or the decoded bytes differ. For a = 10, b = 20, c = 15 the
// estimate is 15, the distances are 5, 5 and 0, and the result is 15.
std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    if (pb <= pc) return static_cast<std::uint8_t>(b);
    return static_cast<std::uint8_t>(c);
}

RgbaImage decode_png(std::string_view png, std::uint32_t want_w, std::uint32_t want_h) {
    const Reader r(png);
    // Skips the eight signature bytes, which decode_ico_image has already matched.
    std::size_t at = 8;
    std::uint32_t w = 0, h = 0, color_type = 0;
    std::string idat;
    bool seen_header = false;
    for (;;) {
        const std::uint32_t len = r.u32be(at);
        const std::string_view type = r.slice(at + 4, 4);
        const std::string_view body = r.slice(at + 8, len);
        if (type == "IHDR") {
            if (len < 13) throw IconError("PNG header is too short");
            const Reader hr(body);
            w = hr.u32be(0);
            h = hr.u32be(4);
            const std::uint32_t depth = hr.u8(8);
            color_type = hr.u8(9);
            if (depth != 8 || (color_type != 2 && color_type != 6) || hr.u8(10) != 0 || hr.u8(11) != 0 ||
                hr.u8(12) != 0)
                throw IconError("PNG icon image must be 8-bit RGB or RGBA without interlacing");
            seen_header = true;
        } else if (type == "IDAT") {
            // The compressed data may be split over several IDAT chunks that form a single zlib
            // stream, so they are joined before unpacking.
            idat.append(body);
        } else if (type == "IEND") {
            break;
        }
        // Length, type and checksum take four bytes each around the body. Chunks of other types
        // are stepped over here as well.
        at += 12 + std::size_t{len};
    }
    if (!seen_header || w != want_w || h != want_h) throw IconError("PNG icon image has an unexpected size");

    const std::size_t channels = color_type == 6 ? 4 : 3;
    const std::size_t stride = w * channels;
    // Each row is preceded by one filter byte, hence stride + 1.
    std::vector<std::uint8_t> raw((stride + 1) * h);
    uLongf raw_len = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &raw_len, reinterpret_cast<const Bytef*>(idat.data()), static_cast<uLong>(idat.size())) !=
            Z_OK ||
        raw_len != raw.size())
        throw IconError("PNG icon image data is damaged");

    // The row above the first one counts as all zeros.
    std::vector<std::uint8_t> prev(stride, 0), cur(stride);
    RgbaImage img{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4)};
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint8_t* line = raw.data() + y * (stride + 1);
        const std::uint8_t filter = line[0];
        for (std::size_t x = 0; x < stride; ++x) {
            // a, b and c are the already decoded bytes to the left, above and upper left. Left
            // means the same channel of the previous pixel, so it lies channels bytes back, and is
            // 0 for the first pixel.
            const int a = x >= channels ? cur[x - channels] : 0;
            const int b = prev[x];
            const int c = x >= channels ? prev[x - channels] : 0;
            int pred = 0;
            switch (filter) {
                case 0: pred = 0; break;
                case 1: pred = a; break;
                case 2: pred = b; break;
                case 3: pred = (a + b) / 2; break;
                case 4: pred = paeth(a, b, c); break;
                default: throw IconError("PNG icon image uses an unknown filter");
            }
            // The sum is meant to wrap at 256: 200 + 100 gives 44.
            cur[x] = static_cast<std::uint8_t>(line[1 + x] + pred);
        }
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* px = &img.pixels[(std::size_t{y} * w + x) * 4];
            px[0] = cur[x * channels];
            px[1] = cur[x * channels + 1];
            px[2] = cur[x * channels + 2];
            px[3] = channels == 4 ? cur[x * channels + 3] : 255;
        }
        // The finished row becomes the one above; the old buffer is overwritten in full by the
        // next row.
        prev.swap(cur);
    }
    return img;
}

// Decodes a bitmap stored without a file header: info header, optional palette, colour rows, then
// a one-bit mask.
RgbaImage decode_bmp(std::string_view dib, std::uint32_t want_w, std::uint32_t want_h) {
    const Reader r(dib);
    const std::uint32_t header_size = r.u32le(0);
    if (header_size < 40) throw IconError("icon image header is not a BITMAPINFOHEADER");
    const auto w = static_cast<std::int32_t>(r.u32le(4));
    const auto h2 = static_cast<std::int32_t>(r.u32le(8));  // colour rows plus mask rows
    const std::uint32_t bpp = r.u16le(14);
    const std::uint32_t compression = r.u32le(16);
    std::uint32_t palette_size = r.u32le(32);
    // The stored height covers colour and mask rows, so a 32 x 32 image must say 64. A negative
    // height does not match and is refused.
    if (w != static_cast<std::int32_t>(want_w) || h2 != static_cast<std::int32_t>(want_h * 2))
        throw IconError("icon image has an unexpected size");
    if (compression != 0 && !(compression == 3 && bpp == 32)) throw IconError("compressed icon images are not supported");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        throw IconError("icon image has an unsupported bit depth");

    // Zero stands for a full palette, such as 16 colours at 4 bits.
    if (bpp <= 8 && palette_size == 0) palette_size = 1U << bpp;
    if (bpp > 8) palette_size = 0;
    // With compression 3, three 4-byte channel masks are skipped after the header; the pixels are
    // read as blue, green, red, alpha regardless.
    std::size_t at = header_size + (compression == 3 ? 12 : 0);
    const std::size_t palette_at = at;
    at += std::size_t{palette_size} * 4;

    // Rows are padded to whole 4-byte units. At 17 pixels and 24 bits, 408 bits round up to 13
    // units, or 52 bytes; the mask row takes 4.
    const std::size_t stride = ((std::size_t{want_w} * bpp + 31) / 32) * 4;
    const std::size_t mask_stride = ((std::size_t{want_w} + 31) / 32) * 4;
    const std::string_view pixels = r.slice(at, stride * want_h);
    const std::string_view mask = r.slice(at + stride * want_h, mask_stride * want_h);
    const Reader pr(pixels), mr(mask);

    RgbaImage img{want_w, want_h, std::vector<std::uint8_t>(std::size_t{want_w} * want_h * 4)};
    bool any_alpha = false;
    for (std::uint32_t y = 0; y < want_h; ++y) {
        const std::size_t row = std::size_t{want_h - 1 - y};  // stored bottom-up
        for (std::uint32_t x = 0; x < want_w; ++x) {
            std::uint8_t* px = &img.pixels[(std::size_t{y} * want_w + x) * 4];
            const std::size_t base = row * stride;
            if (bpp == 32 || bpp == 24) {
                const std::size_t o = base + std::size_t{x} * (bpp / 8);
                // Colours are stored blue first, here and in the palette, and are swapped into
                // RGBA order.
                px[0] = static_cast<std::uint8_t>(pr.u8(o + 2));
                px[1] = static_cast<std::uint8_t>(pr.u8(o + 1));
                px[2] = static_cast<std::uint8_t>(pr.u8(o));
                px[3] = bpp == 32 ? static_cast<std::uint8_t>(pr.u8(o + 3)) : 255;
            } else {
                const std::size_t bit = std::size_t{x} * bpp;
                const std::uint32_t byte = pr.u8(base + bit / 8);
                // The leftmost pixel sits in the highest bits. At 4 bits a pixel, x = 0 shifts by
                // 4 and x = 1 by 0.
                const std::uint32_t shift = static_cast<std::uint32_t>(8 - bpp - bit % 8);
                const std::uint32_t index = (byte >> shift) & ((1U << bpp) - 1);
                // A palette may be shorter than the bit depth allows, and an index beyond it would
                // read pixel data as a colour.
                if (index >= palette_size) throw IconError("icon image refers past its palette");
                const std::size_t p = palette_at + std::size_t{index} * 4;
                px[0] = static_cast<std::uint8_t>(r.u8(p + 2));
                px[1] = static_cast<std::uint8_t>(r.u8(p + 1));
                px[2] = static_cast<std::uint8_t>(r.u8(p));
                px[3] = 255;
            }
            if (bpp == 32 && px[3] != 0) any_alpha = true;
        }
    }
    // Images without an alpha channel (or a 32-bit one left all zero) take
    // their transparency from the AND mask: a set bit is transparent.
    if (bpp != 32 || !any_alpha) {
        for (std::uint32_t y = 0; y < want_h; ++y) {
            const std::size_t row = std::size_t{want_h - 1 - y};
            for (std::uint32_t x = 0; x < want_w; ++x) {
                const std::uint32_t bits = mr.u8(row * mask_stride + x / 8);
                const bool transparent = (bits >> (7 - x % 8)) & 1U;
                img.pixels[(std::size_t{y} * want_w + x) * 4 + 3] = transparent ? 0 : 255;
            }
        }
    }
    return img;
}

}  // namespace

RgbaImage decode_ico_image(std::string_view ico, std::uint32_t width, std::uint32_t height) {
    const Reader r(ico);
    if (r.u16le(0) != 0 || r.u16le(2) != 1) throw IconError("not an icon file");
    const std::uint32_t count = r.u16le(4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t e = 6 + std::size_t{i} * 16;
        // The size fields are single bytes, so 0 stands for 256.
        const std::uint32_t w = r.u8(e) == 0 ? 256 : r.u8(e);
        const std::uint32_t h = r.u8(e + 1) == 0 ? 256 : r.u8(e + 1);
        // The first entry of the right size wins, whatever its colour depth; if it fails to
        // decode, later entries are not tried.
        if (w != width || h != height) continue;
        const std::string_view image = r.slice(r.u32le(e + 12), r.u32le(e + 8));
        if (image.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8)) return decode_png(image, width, height);
        return decode_bmp(image, width, height);
    }
    throw IconError("icon file holds no " + std::to_string(width) + " x " + std::to_string(height) + " image");
}

}  // namespace clavora::core
