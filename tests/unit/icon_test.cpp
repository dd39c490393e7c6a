/*
 * Builds icon files byte by byte and checks that the reader turns them into RGBA pixels. The
 * helpers nest: pattern gives the colour of a pixel, the bmp and png functions encode it in one
 * storage form, and ico wraps such images in a file with a directory. expect_pattern then compares
 * the decoded pixels with the same pattern, so encoder and check share one source of truth.
 * Malformed files are made by changing single bytes of a good one or by pairing a directory entry
 * with the wrong image.
 */
#include "core/icon.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/builtin.hpp"

namespace clavora {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Distinct colour per pixel so that flips and channel swaps show up.
Rgba pattern(std::uint32_t x, std::uint32_t y) {
    // Up to 16 x 16 no channel wraps (15 * 16 = 240); in the larger images red and green repeat
    // every 16 pixels.
    return {static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16), static_cast<std::uint8_t>(x ^ y),
            static_cast<std::uint8_t>(255 - x - y)};
}

// Low byte first, as the icon directory and the bitmap header need; put32be is the opposite order,
// for PNG.
void put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
void put32be(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

std::string bmp_header(std::uint32_t w, std::uint32_t h, std::uint32_t bpp, std::uint32_t palette = 0) {
    std::string s;
    put32(s, 40);
    put32(s, w);
    // The height field of a bitmap inside an icon counts the colour rows and the mask rows
    // together, so a 16 px image states 32.
    put32(s, h * 2);
    put16(s, 1);
    put16(s, bpp);
    put32(s, 0);
    put32(s, 0);
    put32(s, 0);
    put32(s, 0);
    put32(s, palette);
    put32(s, 0);
    return s;
}

// 32 bpp BGRA, bottom row first, with an all-zero AND mask.
std::string bmp32(std::uint32_t w, std::uint32_t h) {
    std::string s = bmp_header(w, h, 32);
    for (std::uint32_t row = 0; row < h; ++row) {
        // Row 0 in the file is the bottom line of the picture; for h = 16 it takes y = 15.
        const std::uint32_t y = h - 1 - row;
        for (std::uint32_t x = 0; x < w; ++x) {
            const Rgba p = pattern(x, y);
            s += static_cast<char>(p[2]);
            s += static_cast<char>(p[1]);
            s += static_cast<char>(p[0]);
            s += static_cast<char>(p[3]);
        }
    }
    // Mask rows hold one bit per pixel and are padded to 4 bytes: for 16 x 16 that is 4 * 16 = 64
    // bytes.
    s += std::string(((w + 31) / 32) * 4 * h, '\0');
    return s;
}

// 24 bpp with the left half of every row masked out as transparent.
std::string bmp24(std::uint32_t w, std::uint32_t h) {
    std::string s = bmp_header(w, h, 24);
    // Rows are padded to a multiple of 4 bytes: 16 px need 384 bits, giving 12 * 4 = 48 bytes.
    const std::uint32_t stride = ((w * 24 + 31) / 32) * 4;
    for (std::uint32_t row = 0; row < h; ++row) {
        const std::uint32_t y = h - 1 - row;
        std::string line;
        for (std::uint32_t x = 0; x < w; ++x) {
            const Rgba p = pattern(x, y);
            line += static_cast<char>(p[2]);
            line += static_cast<char>(p[1]);
            line += static_cast<char>(p[0]);
        }
        line.resize(stride, '\0');
        s += line;
    }
    const std::uint32_t mask_stride = ((w + 31) / 32) * 4;
    for (std::uint32_t row = 0; row < h; ++row) {
        std::string line(mask_stride, '\0');
        // The leftmost pixel is the highest bit of its byte. For w = 16 the first byte becomes
        // 0xFF and the second stays 0, so x 0 to 7 are transparent.
        for (std::uint32_t x = 0; x < w / 2; ++x) line[x / 8] = static_cast<char>(line[x / 8] | (0x80 >> (x % 8)));
        s += line;
    }
    return s;
}

// 8 bpp palette of two colours in a checkerboard.
std::string bmp8(std::uint32_t w, std::uint32_t h) {
    std::string s = bmp_header(w, h, 8, 2);
    // The explicit length is needed, because the literal starts with a zero byte and would
    // otherwise give an empty string.
    s += std::string("\x00\x00\xFF\x00", 4);  // red (BGRx)
    s += std::string("\xFF\x00\x00\x00", 4);  // blue
    const std::uint32_t stride = ((w * 8 + 31) / 32) * 4;
    for (std::uint32_t row = 0; row < h; ++row) {
        const std::uint32_t y = h - 1 - row;
        std::string line;
        for (std::uint32_t x = 0; x < w; ++x) line += static_cast<char>((x + y) % 2);
        line.resize(stride, '\0');
        s += line;
    }
    s += std::string(((w + 31) / 32) * 4 * h, '\0');
    return s;
}

std::string png_chunk(const std::string& type, const std::string& body) {
    std::string s;
    // The length field counts the body alone, while the checksum covers type and body.
    put32be(s, static_cast<std::uint32_t>(body.size()));
    s += type + body;
    const std::string crc_input = type + body;
    put32be(s, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(crc_input.data()), static_cast<uInt>(crc_input.size()))));
    return s;
}

// RGBA PNG whose rows cycle through the five filter types.
std::string png(std::uint32_t w, std::uint32_t h) {
    // The first row has no row above it; the filters take zeros in its place.
    std::vector<std::uint8_t> raw, prev(w * 4, 0);
    for (std::uint32_t y = 0; y < h; ++y) {
        std::vector<std::uint8_t> cur;
        for (std::uint32_t x = 0; x < w; ++x)
            for (auto c : pattern(x, y)) cur.push_back(c);
        const std::uint8_t filter = static_cast<std::uint8_t>(y % 5);
        raw.push_back(filter);
        for (std::size_t i = 0; i < cur.size(); ++i) {
            // a is the same channel one pixel to the left, b the one above, c the one above left.
            // The step is 4 because a pixel has 4 bytes.
            const int a = i >= 4 ? cur[i - 4] : 0, b = prev[i], c = i >= 4 ? prev[i - 4] : 0;
            int pred = 0;
            if (filter == 1) pred = a;
            if (filter == 2) pred = b;
            if (filter == 3) pred = (a + b) / 2;
            if (filter == 4) {
                // Picks the neighbour closest to a + b - c. Ties go to a, then b, then c, and the
                // decoder must use the same order or the rows come out wrong.
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
            }
            // The difference wraps modulo 256; the decoder undoes it by adding modulo 256.
            raw.push_back(static_cast<std::uint8_t>(cur[i] - pred));
        }
        prev = cur;
    }
    uLongf len = compressBound(static_cast<uLong>(raw.size()));
    std::string z(len, '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &len, raw.data(), static_cast<uLong>(raw.size()));
    // compress replaces len, at first the worst-case size, with the real size, so the unused tail
    // is cut off here.
    z.resize(len);
    std::string ihdr;
    put32be(ihdr, w);
    put32be(ihdr, h);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1A\n", 8) + png_chunk("IHDR", ihdr) + png_chunk("IDAT", z) + png_chunk("IEND", "");
}

struct Image {
    std::uint32_t w, h;
    std::string data;
};

std::string ico(const std::vector<Image>& images) {
    std::string s;
    put16(s, 0);
    put16(s, 1);
    put16(s, static_cast<std::uint32_t>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image: 6 + 16 * 3 = 54
    // for three images.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const auto& img : images) {
        // The size fields are single bytes, so 256 is written as 0.
        s += static_cast<char>(img.w == 256 ? 0 : img.w);
        s += static_cast<char>(img.h == 256 ? 0 : img.h);
        s += '\0';
        s += '\0';
        put16(s, 1);
        put16(s, 32);
        put32(s, static_cast<std::uint32_t>(img.data.size()));
        put32(s, offset);
        offset += static_cast<std::uint32_t>(img.data.size());
    }
    for (const auto& img : images) s += img.data;
    return s;
}

void expect_pattern(const core::RgbaImage& img, bool masked_left_half, bool opaque) {
    // A failed ASSERT leaves only this helper; the size check has to come first because the loop
    // indexes pixels directly.
    ASSERT_EQ(img.width, 16U);
    ASSERT_EQ(img.height, 16U);
    ASSERT_EQ(img.pixels.size(), 1024U);
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x) {
            const Rgba want = pattern(x, y);
            const std::uint8_t* got = &img.pixels[(y * 16 + x) * 4];
            ASSERT_EQ(got[0], want[0]) << x << "," << y;
            ASSERT_EQ(got[1], want[1]) << x << "," << y;
            ASSERT_EQ(got[2], want[2]) << x << "," << y;
            // With the mask, the left eight columns must have alpha 0 and the rest 255; otherwise
            // alpha is 255 or the stored value.
            const std::uint8_t alpha = masked_left_half ? (x < 8 ? 0 : 255) : (opaque ? 255 : want[3]);
            ASSERT_EQ(got[3], alpha) << x << "," << y;
        }
}

TEST(IconReader, Picks16x16EntryWhereverItIs) {
    // The 16 px image listed after a larger one, as some tools write them.
    const auto file = ico({{32, 32, bmp32(32, 32)}, {16, 16, bmp32(16, 16)}, {48, 48, png(48, 48)}});
    expect_pattern(core::decode_ico_image(file, 16, 16), false, false);
}

TEST(IconReader, DecodesEachStorageForm) {
    expect_pattern(core::decode_ico_image(ico({{16, 16, bmp32(16, 16)}}), 16, 16), false, false);
    expect_pattern(core::decode_ico_image(ico({{16, 16, bmp24(16, 16)}}), 16, 16), true, true);
    expect_pattern(core::decode_ico_image(ico({{16, 16, png(16, 16)}}), 16, 16), false, false);

    const auto pal = core::decode_ico_image(ico({{16, 16, bmp8(16, 16)}}), 16, 16);
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x) {
            const std::uint8_t* p = &pal.pixels[(y * 16 + x) * 4];
            // Palette index 0, red, is used where x + y is even, as in bmp8.
            const bool red = (x + y) % 2 == 0;
            EXPECT_EQ(p[0], red ? 255 : 0);
            EXPECT_EQ(p[2], red ? 0 : 255);
            EXPECT_EQ(p[3], 255);
        }
}

TEST(IconReader, RejectsMalformedFiles) {
    const std::string good = ico({{16, 16, bmp32(16, 16)}});
    std::string bad_type = good;
    bad_type[2] = 2;  // a cursor file
    std::string bad_offset = good;
    // The only entry starts at byte 6 and its offset field at byte 18, so byte 21 is the high
    // byte: 22 becomes 0x7F000016.
    bad_offset[21] = '\x7F';  // image offset far past the end
    std::string bad_depth = good;
    // The bitmap starts at 22 (6 + 16), and its depth field lies 14 bytes in.
    bad_depth[22 + 14] = 7;  // 7 bits per pixel
    // The third case ends inside the 64-byte mask, after complete colour rows. The last four have
    // no 16 px entry, an entry whose size disagrees with its bitmap or PNG, and a PNG cut short.
    const std::string cases[] = {
        "",
        good.substr(0, 5),
        good.substr(0, good.size() - 10),
        bad_type,
        bad_offset,
        bad_depth,
        ico({{32, 32, bmp32(32, 32)}}),
        ico({{16, 16, bmp32(32, 32)}}),
        ico({{16, 16, png(32, 32)}}),
        ico({{16, 16, png(16, 16).substr(0, 60)}}),
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_THROW((void)core::decode_ico_image(cases[i], 16, 16), core::IconError) << "case " << i;
}

TEST(IconReader, EmbeddedIconIsTheIconFileAndHasA16PxImage) {
    std::ifstream in(CLAVORA_TEST_ICON, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(core::builtin_icon_file() == file);
    const auto icon = core::decode_ico_image(core::builtin_icon_file(), 16, 16);
    EXPECT_EQ(icon.pixels.size(), 1024U);
}

}  // namespace
}  // namespace clavora
