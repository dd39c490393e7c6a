/*
 * Builds and queries a two-level perfect hash over asset keys. A first hash picks a bucket, the
 * bucket's displacement alters the seed, and a second hash with that seed picks the slot.
 * build_perfect_hash searches for displacements that give each key a slot of its own, so find
 * needs two hashes and one comparison, with no probing. Both must compute the hashes alike, and
 * entries must stand in the order of the keys given to the builder.
 */
#include "core/asset_table.hpp"

#include <algorithm>
#include <numeric>
#include <set>
#include <stdexcept>

namespace clavora::core {

namespace {

// Gives 8 for 5, and 1 for 0 or 1. The power of two lets a mask replace the remainder.
std::size_t power_of_two_at_least(std::size_t n) {
    std::size_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

}  // namespace

const AssetEntry* AssetTable::find(std::string_view key) const noexcept {
    if (entries.empty() || displacements.empty() || slots.empty()) return nullptr;
    const std::uint64_t h = asset_key_hash(seed, key);
    const std::uint32_t d = displacements[h & (displacements.size() - 1)];
    const std::uint64_t h2 = asset_key_hash(displaced_seed(seed, d), key);
    const std::uint32_t slot = slots[h2 & (slots.size() - 1)];
    if (slot == 0 || slot > entries.size()) return nullptr;
    const AssetEntry& e = entries[slot - 1];
    // A key outside the table can still land on an occupied slot, so the comparison decides.
    return e.key == key ? &e : nullptr;
}

PerfectHash build_perfect_hash(std::span<const std::string_view> keys) {
    {
        // Equal keys hash alike under any seed, so the search below would never end with a
        // duplicate.
        std::set<std::string_view> seen;
        for (auto k : keys)
            if (!seen.insert(k).second) throw std::invalid_argument("duplicate asset key: " + std::string(k));
    }
    const std::size_t n = keys.size();
    // Five keys give 2 buckets and 16 slots.
    const std::size_t bucket_count = power_of_two_at_least(std::max<std::size_t>(1, n / 2));
    // Load factor at most one half keeps the displacement search short.
    const std::size_t slot_count = power_of_two_at_least(std::max<std::size_t>(1, 2 * n));

    for (std::uint64_t seed = 1;; ++seed) {
        std::vector<std::vector<std::uint32_t>> buckets(bucket_count);
        for (std::uint32_t i = 0; i < n; ++i)
            buckets[asset_key_hash(seed, keys[i]) & (bucket_count - 1)].push_back(i);

        std::vector<std::uint32_t> order(bucket_count);
        std::iota(order.begin(), order.end(), 0U);
        // Fullest buckets first, while most slots are free; they are the hardest to place.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return buckets[a].size() > buckets[b].size(); });

        PerfectHash result;
        result.seed = seed;
        result.displacements.assign(bucket_count, 0);
        result.slots.assign(slot_count, 0);
        bool placed_all = true;

        for (std::uint32_t b : order) {
            const auto& members = buckets[b];
            // The order is by falling size, so only empty buckets follow.
            if (members.empty()) break;
            bool placed = false;
            std::vector<std::size_t> taken;
            for (std::uint32_t d = 0; d < (1U << 16) && !placed; ++d) {
                taken.clear();
                placed = true;
                for (std::uint32_t i : members) {
                    const std::size_t s = asset_key_hash(displaced_seed(seed, d), keys[i]) & (slot_count - 1);
                    // The taken list catches two keys of this bucket meeting in one slot, which
                    // result.slots cannot show yet.
                    if (result.slots[s] != 0 || std::find(taken.begin(), taken.end(), s) != taken.end()) {
                        placed = false;
                        break;
                    }
                    taken.push_back(s);
                }
                if (placed) {
                    result.displacements[b] = d;
                    // Stored as index plus one, because 0 marks a free slot.
                    for (std::size_t j = 0; j < members.size(); ++j) result.slots[taken[j]] = members[j] + 1;
                }
            }
            // No displacement below 65536 fits, so this seed is dropped and the next starts with
            // fresh tables.
            if (!placed) {
                placed_all = false;
                break;
            }
        }
        if (placed_all) return result;
    }
}

}  // namespace clavora::core
