// The asset table's values as zlib streams (the Windows build: Debian has no
// MinGW build of Brotli, and zlib is there for both).

#include <zlib.h>

#include <climits>
#include <cstdint>

#include "core/resolve.hpp"

namespace clavora::core {

namespace {

struct Inflater {
    z_stream z{};
    bool ready = false;
    Inflater() { ready = inflateInit(&z) == Z_OK; }
    ~Inflater() {
        if (ready) inflateEnd(&z);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

}  // namespace

std::optional<std::string> decompress_entry(const AssetEntry& entry) {
    // zlib counts in 32 bits; no built-in file comes near that.
    if (entry.stream.size() > UINT_MAX || entry.size > UINT_MAX) return std::nullopt;
    Inflater inflater;
    if (!inflater.ready) return std::nullopt;

    std::string out(entry.size, '\0');
    unsigned char spare = 0;  // an empty file still needs somewhere to point
    z_stream& z = inflater.z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entry.stream.data()));
    z.avail_in = static_cast<uInt>(entry.stream.size());
    z.next_out = entry.size ? reinterpret_cast<Bytef*>(out.data()) : &spare;
    z.avail_out = static_cast<uInt>(entry.size);

    const int result = inflate(&z, Z_FINISH);
    // A well-formed entry ends exactly where its stream ends and fills the buffer.
    if (result != Z_STREAM_END || z.avail_in != 0 || z.avail_out != 0) return std::nullopt;
    return out;
}

}  // namespace clavora::core
