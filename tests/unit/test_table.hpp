/*
 * Builds a complete asset table in memory from keys and contents, so that lookups and
 * decompression can be tested without generated assets. Each content is compressed with the
 * library chosen by the build, then its stream or its stated size is damaged as asked. The entries
 * and a perfect hash over the keys are made from the results and joined into one table. The object
 * owns all the strings and vectors the table was built from, so it should outlive every use of
 * that table.
 */
#pragma once
// Small asset tables built inside a test, including deliberately damaged entries.

#ifdef CLAVORA_ZLIB_ASSETS
#include <zlib.h>
#else
#include <brotli/encode.h>
#endif

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/asset_table.hpp"

namespace clavora::testing {

enum class Damage {
    None,
    Truncated,      // stream cut short
    Garbage,        // bytes that are not Brotli at all
    Empty,          // no bytes
    SizeTooLarge,   // table claims more bytes than the stream gives
    SizeTooSmall,   // table claims fewer bytes than the stream gives
    TrailingBytes,  // valid stream followed by junk
};

#ifdef CLAVORA_ZLIB_ASSETS
// The Windows build's tables hold zlib streams.
inline std::string compressed(std::string_view data) {
    // Starts as the upper bound for the buffer; compress2 overwrites it with the real length, to
    // which the string is then cut.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), 6) != Z_OK)
        throw std::runtime_error("compression failed");
    out.resize(size);
    return out;
}
#else
// Only this variant has a quality parameter, so a test that passes one does not compile in the
// zlib build. The 22 is the window size as a power of two, and size goes in as the room in the
// buffer and comes out as the length written.
inline std::string compressed(std::string_view data, int quality = 5) {
    std::string out(BrotliEncoderMaxCompressedSize(data.size()) + 64, '\0');
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(quality, 22, BROTLI_MODE_GENERIC, data.size(),
                               reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                               reinterpret_cast<std::uint8_t*>(out.data())))
        throw std::runtime_error("compression failed");
    out.resize(size);
    return out;
}
#endif

struct TestFile {
    std::string key;
    std::string content;
    Damage damage = Damage::None;
};

class TestTable {
public:
    explicit TestTable(std::vector<TestFile> files) : files_(std::move(files)) {
        for (const auto& f : files_) {
            std::string stream = compressed(f.content);
            std::size_t size = f.content.size();
            // Damage is applied after compression, to either the stream or the stated size, so the
            // original stays whole in files_. For SizeTooSmall an empty file keeps size 0, because
            // 0 - 1 would wrap to a huge number.
            switch (f.damage) {
                case Damage::None: break;
                case Damage::Truncated: stream.resize(stream.size() / 2); break;
                case Damage::Garbage: stream = "this is not a compressed stream at all"; break;
                case Damage::Empty: stream.clear(); break;
                case Damage::SizeTooLarge: size += 1; break;
                case Damage::SizeTooSmall: size = size ? size - 1 : 0; break;
                case Damage::TrailingBytes: stream += "junk"; break;
            }
            streams_.push_back(std::move(stream));
            sizes_.push_back(size);
        }
        std::vector<std::string_view> keys;
        // A second loop, because streams_ must have stopped growing first: a push_back can move
        // the strings, and a view of a short string would then dangle. Keys and entries are added
        // in the same order, so index i means the same file in both.
        for (std::size_t i = 0; i < files_.size(); ++i) {
            entries_.push_back(core::AssetEntry{files_[i].key, streams_[i], sizes_[i]});
            keys.push_back(files_[i].key);
        }
        hash_ = core::build_perfect_hash(keys);
        table_ = core::AssetTable{entries_, hash_.displacements, hash_.slots, hash_.seed};
    }
    // A copied table could still refer to the vectors of its source. Deleting the copy also leaves
    // the class without a move, so it must be built in place.
    TestTable(const TestTable&) = delete;
    TestTable& operator=(const TestTable&) = delete;

    [[nodiscard]] const core::AssetTable& table() const { return table_; }
    [[nodiscard]] const std::vector<TestFile>& files() const { return files_; }
    // Gives the original content even for a damaged entry; with duplicate keys the first one wins.
    [[nodiscard]] const std::string& content_of(std::string_view key) const {
        for (const auto& f : files_)
            if (f.key == key) return f.content;
        throw std::out_of_range(std::string(key));
    }

private:
    std::vector<TestFile> files_;
    std::vector<std::string> streams_;
    std::vector<std::size_t> sizes_;
    std::vector<core::AssetEntry> entries_;
    core::PerfectHash hash_;
    core::AssetTable table_;
};

}  // namespace clavora::testing
