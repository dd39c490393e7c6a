/*
 * Checks the decisions on when stored progress may be opened, copied, restored or moved aside,
 * given the free space on the disk. The tests work on numbers alone: sizes and a storage state go
 * in, and the answer is compared with a table row. The margin in the first test sets the borders
 * used by the others, 16 MiB plus twice the stored size. Free space is optional, and an empty
 * value means that it is unknown, which does not hold anything back. The space watch is the one
 * part with memory, so its readings must be fed in order.
 */
#include "core/storage_guard.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace clavora {
namespace {

using core::kMiB;
using core::LiveStorage;
constexpr std::uint64_t kKiB = 1024;

TEST(SafeMargin, IsSeveralMiBPlusTwiceTheStorage) {
    struct Case {
        std::uint64_t storage, margin;
    };
    // For 16 MiB stored, the margin is 16 + 2 * 16 = 48 MiB. Doubling UINT64_MAX does not fit in
    // 64 bits, so the last row pins the result at the largest value.
    const Case cases[] = {
        {0, 16 * kMiB},
        {44 * kKiB, 16 * kMiB + 88 * kKiB},
        {16 * kMiB, 48 * kMiB},
        {UINT64_MAX, UINT64_MAX},  // saturates, never wraps to a small margin
    };
    for (const auto& c : cases) EXPECT_EQ(core::safe_margin(c.storage), c.margin) << c.storage;
}

// When the live files are unreadable, a good copy decides between restoring and setting aside. In
// the rows that are short of room all four flags are false, so the plan changes nothing on disk.
TEST(PlanStart, OpensCopiesOrRestoresOnlyWithRoom) {
    struct Case {
        const char* label;
        core::StartFacts facts;
        bool open, restore, take_copy, set_aside;
    };
    const std::optional<std::uint64_t> room = 100 * kMiB;
    // With 45 KiB live, the margin is 16 MiB + 90 KiB: one byte less keeps the storage closed, and
    // exactly that much opens it. In the row with the 4 MiB copy, 20 MiB would be enough for the
    // missing live files alone, but the copy raises the need to 16 + 8 = 24 MiB. A free space of 0
    // is a known reading, unlike std::nullopt, and gives the opposite plan.
    const Case cases[] = {
        {"first start", {room, 0, 0, LiveStorage::Missing, false}, true, false, false, false},
        {"healthy: copied", {room, 45 * kKiB, 45 * kKiB, LiveStorage::Healthy, true}, true, false, true, false},
        {"missing with a copy: restored", {room, 0, 45 * kKiB, LiveStorage::Missing, true}, true, true, false, false},
        {"unreadable with a copy: restored", {room, 8 * kKiB, 45 * kKiB, LiveStorage::Unreadable, true}, true, true, false, false},
        {"unreadable without a copy: set aside", {room, 8 * kKiB, 0, LiveStorage::Unreadable, false}, true, false, false, true},
        {"disk full", {0, 45 * kKiB, 45 * kKiB, LiveStorage::Healthy, true}, false, false, false, false},
        {"31 KiB free", {31 * kKiB, 45 * kKiB, 45 * kKiB, LiveStorage::Healthy, true}, false, false, false, false},
        {"just under the margin", {16 * kMiB + 90 * kKiB - 1, 45 * kKiB, 0, LiveStorage::Healthy, false}, false, false, false, false},
        {"at the margin", {16 * kMiB + 90 * kKiB, 45 * kKiB, 0, LiveStorage::Healthy, false}, true, false, true, false},
        // The copy counts too: putting it back needs as much room.
        {"a large copy to put back", {20 * kMiB, 0, 4 * kMiB, LiveStorage::Missing, true}, false, false, false, false},
        {"missing and disk full: nothing touched", {kKiB, 0, 45 * kKiB, LiveStorage::Missing, true}, false, false, false, false},
        {"free space unknown", {std::nullopt, 45 * kKiB, 0, LiveStorage::Healthy, false}, true, false, true, false},
    };
    for (const auto& c : cases) {
        const auto plan = core::plan_start(c.facts);
        EXPECT_EQ(plan.open_storage, c.open) << c.label;
        EXPECT_EQ(plan.restore, c.restore) << c.label;
        EXPECT_EQ(plan.take_copy, c.take_copy) << c.label;
        EXPECT_EQ(plan.set_aside, c.set_aside) << c.label;
    }
}

TEST(CopyAfterClose, OnlyHealthyFilesWithRoomForTheCopyFromARunThatAlwaysHadRoom) {
    struct Case {
        const char* label;
        std::optional<std::uint64_t> free;
        std::uint64_t live_bytes;
        LiveStorage live;
        bool was_low, copy;
    };
    // 2 MiB would hold a 45 KiB copy many times over, but it is below the margin of 16 MiB + 90
    // KiB, so no copy is made.
    const Case cases[] = {
        {"room", 100 * kMiB, 45 * kKiB, LiveStorage::Healthy, false, true},
        {"free space unknown", std::nullopt, 45 * kKiB, LiveStorage::Healthy, false, true},
        {"no room for the copy", 2 * kMiB, 45 * kKiB, LiveStorage::Healthy, false, false},
        // Never replace a good copy with nothing, or with files that do not read.
        {"missing", 100 * kMiB, 0, LiveStorage::Missing, false, false},
        {"unreadable", 100 * kMiB, 4 * kKiB, LiveStorage::Unreadable, false, false},
        // Space came back, but writes may have been lost meanwhile.
        {"the disk was low during the run", 100 * kMiB, 45 * kKiB, LiveStorage::Healthy, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::copy_after_close(c.free, c.live_bytes, c.live, c.was_low), c.copy) << c.label;
}

TEST(SpaceWatch, TellsOnlyOfChangesAndClearsALittleAboveTheMargin) {
    struct Step {
        std::optional<std::uint64_t> free;
        std::optional<core::SpaceReport> told;
    };
    const std::uint64_t margin = core::safe_margin(0);
    // Each expected report depends on the steps before it. A new one comes when the state changes
    // or the reading has moved far enough from the last one told: 100 KiB lower is silent, 300 KiB
    // lower is told. Going back above the margin by 10 KiB is not yet enough to clear the low
    // state, so a reading that wavers around the border does not flip it.
    const std::vector<Step> steps = {
        {100 * kMiB, std::nullopt},                          // plenty: nothing to say
        {50 * kMiB, std::nullopt},                           // less, still plenty
        {margin - 1, core::SpaceReport{true, margin - 1}},   // below the margin
        {margin - 100 * kKiB, std::nullopt},                 // moved less than a step
        {margin - 300 * kKiB, core::SpaceReport{true, margin - 300 * kKiB}},
        {std::nullopt, std::nullopt},                        // a failed reading changes nothing
        {margin + 10 * kKiB, core::SpaceReport{true, margin + 10 * kKiB}},  // at the border: still low
        {margin + kMiB, core::SpaceReport{false, margin + kMiB}},  // cleared
        {margin + 2 * kMiB, std::nullopt},
        {0, core::SpaceReport{true, 0}},                     // full at once
    };
    core::SpaceWatch watch;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(watch.observe(steps[i].free, 0), steps[i].told) << "step " << i;
        // The low mark is set by step 2 and stays set after the space is reported as cleared in
        // step 7. This is the kind of flag that copy_after_close takes as was_low.
        EXPECT_EQ(watch.was_low(), i >= 2) << "step " << i;
    }
}

TEST(SpaceWatch, AFullDiskAtStartIsToldAtOnce) {
    core::SpaceWatch watch;
    // The parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(watch.observe(12 * kKiB, 45 * kKiB), (core::SpaceReport{true, 12 * kKiB}));
    EXPECT_EQ(watch.observe(12 * kKiB, 45 * kKiB), std::nullopt);
}

}  // namespace
}  // namespace clavora
