/*
 * Decides from sizes and file states handed in, touching no disk itself. The plan at start, the
 * watch while running and the copy at close all compare free space with the same margin, which
 * grows with the storage. SpaceWatch remembers the last report told, so a reading is measured
 * against that report, not against the reading before it.
 */
#include "core/storage_guard.hpp"

#include <algorithm>

namespace clavora::core {

std::uint64_t safe_margin(std::uint64_t storage_bytes) {
    // Saturates rather than wraps for sizes no disk holds.
    const std::uint64_t twice = storage_bytes > (UINT64_MAX - kBaseMargin) / 2 ? UINT64_MAX - kBaseMargin
                                                                               : 2 * storage_bytes;
    // With 10 MiB stored this is 16 + 20 = 36 MiB; a capped size gives exactly UINT64_MAX.
    return kBaseMargin + twice;
}

StartPlan plan_start(const StartFacts& f) {
    const std::uint64_t margin = safe_margin(std::max(f.live_bytes, f.copy_bytes));
    // The other flags stay false, so nothing is copied or moved on a full disk.
    if (f.free_bytes && *f.free_bytes < margin) return {.open_storage = false};
    StartPlan plan;
    if (f.live == LiveStorage::Healthy) {
        plan.take_copy = true;
    } else if (f.have_copy) {
        plan.restore = true;  // moves unreadable files aside too
    } else if (f.live == LiveStorage::Unreadable) {
        // WebKit would delete them; whatever can be saved from them stays on disk.
        plan.set_aside = true;
    }
    return plan;
}

bool copy_after_close(std::optional<std::uint64_t> free_bytes, std::uint64_t live_bytes, LiveStorage live,
                      bool space_was_low) {
    return !space_was_low && live == LiveStorage::Healthy && (!free_bytes || *free_bytes >= safe_margin(live_bytes));
}

std::optional<SpaceReport> SpaceWatch::observe(std::optional<std::uint64_t> free_bytes, std::uint64_t storage_bytes) {
    if (!free_bytes) return std::nullopt;
    const std::uint64_t margin = safe_margin(storage_bytes);
    const std::uint64_t free = *free_bytes;
    // With nothing stored, space turns low under 16 MiB and clears only at 17 MiB.
    const bool low = told_.low ? free < margin + kClearAbove : free < margin;
    if (!low) {
        if (!told_.low) return std::nullopt;
        told_ = {false, free};
        return told_;
    }
    was_low_ = true;
    const std::uint64_t moved = free > told_.free_bytes ? free - told_.free_bytes : told_.free_bytes - free;
    // Small drifts add up, since told_ stays as it was until they reach the step.
    if (told_.low && moved < kReportStep) return std::nullopt;
    told_ = {true, free};
    return told_;
}

}  // namespace clavora::core
