/*
 * Carries the storage decisions out on the real folders, at start and after close. At start the
 * facts are gathered first, plan_start turns them into a plan, and the plan is carried out before
 * the result goes back to the caller. Failures to copy, restore or move files become message lines
 * and do not stop the start. At close the copy is tried again while the files are still settling.
 */
#include "core/storage_start.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace clavora::core {

namespace {

// The failed check borrows the number EBADMSG, whose system text would say nothing about the
// stored progress.
std::string failed(const char* what, int error) {
    if (error == kCopyFailsCheck) return std::string(what) + ": the stored progress does not read in full";
    return std::string(what) + ": " + std::strerror(error);
}

}  // namespace

StorageAtStart look_at_storage(const StorageFolders& folders, std::optional<std::uint64_t> free_bytes) {
    StorageAtStart found;
    found.good_copy = last_good_copy(folders);
    found.facts.free_bytes = free_bytes;
    // Turning Healthy into Unreadable below makes plan_start choose a restore, given enough space.
    // Left as Healthy, the files without their journal would be copied as the new good copy.
    found.facts.live = inspect_storage(folders.live, folders.kind);
    // A database that opens without the journal it needed has lost what the copy holds.
    if (found.facts.live == LiveStorage::Healthy && found.good_copy && folders.kind == StorageKind::WebKit &&
        journal_lost(folders.live, *found.good_copy))
        found.facts.live = LiveStorage::Unreadable;
    found.facts.live_bytes = storage_bytes(folders.live, folders.kind);
    found.facts.copy_bytes = found.good_copy ? storage_bytes(*found.good_copy, folders.kind) : 0;
    found.facts.have_copy = found.good_copy.has_value();
    return found;
}

StartSteps carry_out_start(const StartPlan& plan, const StorageFolders& folders,
                           const std::optional<std::string>& good_copy) {
    StartSteps steps;
    if (plan.restore && good_copy) {
        const auto taken = copy_time(*good_copy, folders.kind);
        // Read from the copy before it is put back, and dropped again if that fails, so the values
        // are reported only for a restore that succeeded.
        if (folders.kind == StorageKind::WebKit) steps.restored_values = stored_values(*good_copy);
        if (const auto error = restore_copy(folders, *good_copy)) {
            steps.restored_values.reset();
            steps.messages.push_back(failed("cannot put back the copy of the progress", *error));
        } else {
            steps.restored_from = iso_utc(taken.value_or(0));
            steps.messages.push_back("progress was restored from the copy of " + *steps.restored_from);
        }
    }
    if (plan.set_aside) {
        if (const auto error = set_aside_live(folders))
            steps.messages.push_back(failed("cannot move the unreadable progress aside", *error));
        else
            steps.messages.push_back("the stored progress could not be read; it was moved to " + folders.damaged);
    }
    if (plan.take_copy) {
        if (const auto error = take_copy(folders)) steps.messages.push_back(failed("cannot copy the progress", *error));
    }
    return steps;
}

StorageStartup start_storage(const StorageFolders& folders, std::optional<std::uint64_t> free_bytes,
                             const std::string& shown_folder) {
    const StorageAtStart found = look_at_storage(folders, free_bytes);
    const StartPlan plan = plan_start(found.facts);
    StorageStartup startup;
    startup.open_storage = plan.open_storage;
    // The same larger size that plan_start used, so the message names the margin that was really
    // applied.
    startup.stored_bytes = std::max(found.facts.live_bytes, found.facts.copy_bytes);
    if (!plan.open_storage)
        startup.messages.push_back("the disk is almost full (" + std::to_string(free_bytes.value_or(0)) + " bytes free, " +
                                   std::to_string(safe_margin(startup.stored_bytes)) +
                                   " needed): progress is left untouched on disk for this run (" + shown_folder + ")");
    // When the storage is not opened, the plan has no step set and this changes no files.
    StartSteps steps = carry_out_start(plan, folders, found.good_copy);
    startup.restored_from = std::move(steps.restored_from);
    startup.restored_values = std::move(steps.restored_values);
    for (auto& line : steps.messages) startup.messages.push_back(std::move(line));
    return startup;
}

// Returns a message only for a copy that was due and failed; a copy that was made and one that was
// not called for both give nullopt.
std::optional<std::string> copy_at_close(const StorageFolders& folders, std::optional<std::uint64_t> free_bytes,
                                         bool space_was_low,
                                         const std::function<void(std::chrono::milliseconds)>& pause) {
    int error = 0;
    for (int attempt = 0; attempt < kCloseCopyTries; ++attempt) {
        if (attempt > 0) pause(kCloseCopyPause);
        // Looked at afresh on each try, because the files may have changed during the pause; the
        // free space stays the one reading passed in.
        const auto live = inspect_storage(folders.live, folders.kind);
        const auto bytes = storage_bytes(folders.live, folders.kind);
        if (!copy_after_close(free_bytes, bytes, live, space_was_low)) return std::nullopt;
        const auto e = take_copy(folders);
        if (!e) return std::nullopt;
        error = *e;
        // Files that changed during the copy (EAGAIN) or were not there (ENOENT) may be settled
        // after a pause. Other errors, a failed check among them, end the tries at once.
        if (error != EAGAIN && error != ENOENT) break;
    }
    return failed("cannot copy the progress", error);
}

}  // namespace clavora::core
