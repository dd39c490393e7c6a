/*
 * Checks that a table built over a perfect hash finds the keys it was built from and returns null
 * for near misses. The lookup tests fill the keys of a Built, call build to derive entries, hash
 * and table in that order, then expect find to return the address of the matching entry. Duplicate
 * keys are tried on the hash builder alone.
 */
#include "core/asset_table.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace clavora {
namespace {

struct Built {
    std::vector<std::string> keys;
    // find returns addresses inside this vector, so it must not grow or move once the table is
    // built.
    std::vector<core::AssetEntry> entries;
    core::PerfectHash hash;
    core::AssetTable table;
};

void build(Built& b) {
    std::vector<std::string_view> views(b.keys.begin(), b.keys.end());
    for (const auto& k : b.keys) b.entries.push_back({k, {}, 0});
    b.hash = core::build_perfect_hash(views);
    b.table = core::AssetTable{b.entries, b.hash.displacements, b.hash.slots, b.hash.seed};
}

std::vector<std::string> generated_keys(std::size_t n) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < n; ++i) keys.push_back("/storyfiles/story-" + std::to_string(i) + ".json");
    return keys;
}

TEST(AssetLookup, FindsEveryKeyAndNothingElse) {
    for (std::size_t n : {0U, 1U, 2U, 3U, 42U, 43U, 300U}) {
        SCOPED_TRACE(n);
        Built b;
        b.keys = generated_keys(n);
        build(b);
        for (std::size_t i = 0; i < n; ++i) {
            const core::AssetEntry* e = b.table.find(b.keys[i]);
            ASSERT_NE(e, nullptr) << b.keys[i];
            EXPECT_EQ(e, &b.entries[i]);
        }
        // Near misses change one letter's case, add or drop a last byte, or use an unused number:
        // n = 3 asks for story-3 to story-5.
        for (std::size_t i = 0; i < n; ++i) {
            std::string upper = b.keys[i];
            upper[1] = 'S';
            for (const std::string& miss : {upper, b.keys[i] + "/", b.keys[i].substr(0, b.keys[i].size() - 1),
                                            b.keys[i] + std::string(1, '\0'), "/storyfiles/story-" + std::to_string(n + i) + ".json"})
                EXPECT_EQ(b.table.find(miss), nullptr) << miss;
        }
        EXPECT_EQ(b.table.find(""), nullptr);
    }
}

TEST(AssetLookup, KeysDifferingInOneByteStayApart) {
    Built b;
    // Here the empty string is itself a key and must be found.
    b.keys = {"/a", "/b", "/A", "/a ", "/index.html", "/index.htm", "/index.html/", "/", ""};
    build(b);
    for (std::size_t i = 0; i < b.keys.size(); ++i) EXPECT_EQ(b.table.find(b.keys[i]), &b.entries[i]) << b.keys[i];
}

TEST(AssetLookup, DuplicateKeysAreRejected) {
    const std::vector<std::string_view> keys = {"/a", "/b", "/a"};
    EXPECT_THROW((void)core::build_perfect_hash(keys), std::invalid_argument);
}

}  // namespace
}  // namespace clavora
