#pragma once
// The built-in files: a read-only table of compressed streams with a lookup that
// was fixed when the executable was built (hash and displace, so one probe).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace clavora::core {

struct AssetEntry {
    std::string_view key;     // "/" + path relative to the UI build folder
    std::string_view stream;  // one compressed stream: Brotli, or zlib on Windows
    std::size_t size;         // length of the file once decompressed
};

struct AssetTable {
    std::span<const AssetEntry> entries;
    // Per-bucket displacement; the bucket comes from the first hash.
    std::span<const std::uint32_t> displacements;
    // entry index + 1 per slot, 0 for an empty slot; size is a power of two.
    std::span<const std::uint32_t> slots;
    std::uint64_t seed = 0;

    // Exact, case-sensitive match on the key; nullptr when absent.
    [[nodiscard]] const AssetEntry* find(std::string_view key) const noexcept;
};

// Seeded 64-bit string hash shared by the build-time packer and the lookup.
[[nodiscard]] constexpr std::uint64_t asset_key_hash(std::uint64_t seed, std::string_view key) noexcept {
    std::uint64_t h = 0xcbf29ce484222325ULL ^ (seed * 0x9e3779b97f4a7c15ULL);
    for (char c : key) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    // Final avalanche so that the low bits used for indexing depend on every byte.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

[[nodiscard]] constexpr std::uint64_t displaced_seed(std::uint64_t seed, std::uint32_t displacement) noexcept {
    return seed ^ ((static_cast<std::uint64_t>(displacement) + 1) * 0xd6e8feb86659fd93ULL);
}

// The lookup arrays for a set of distinct keys (index i of the result refers
// to keys[i]). Used by the packer at build time and by tests for small tables.
struct PerfectHash {
    std::uint64_t seed = 0;
    std::vector<std::uint32_t> displacements;
    std::vector<std::uint32_t> slots;
};

// Throws std::invalid_argument on duplicate keys.
[[nodiscard]] PerfectHash build_perfect_hash(std::span<const std::string_view> keys);

}  // namespace clavora::core
