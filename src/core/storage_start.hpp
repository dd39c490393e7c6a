#pragma once
// What a shell does with the stored progress around the web view's life:
// before it starts, look at the files and carry out the plan (put the last
// good copy back, move unreadable files aside, take a new copy); after it has
// ended, take a copy when that is safe. The same steps for both engines; the
// shells only print what happened and tell the page.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/storage_copy.hpp"
#include "core/storage_guard.hpp"

namespace clavora::core {

struct StorageAtStart {
    StartFacts facts;                      // free_bytes as given
    std::optional<std::string> good_copy;  // the folder of the last good copy
};

// Looks at the live files and the copies; free_bytes is passed through.
[[nodiscard]] StorageAtStart look_at_storage(const StorageFolders& folders, std::optional<std::uint64_t> free_bytes);

// Keys and their values' lengths (UTF-16 code units) in a copy that was put
// back, for the page to check that it reads them.
using RestoredValues = std::map<std::string, std::size_t>;

struct StartSteps {
    std::optional<std::string> restored_from;  // when the copy put back was taken (ISO 8601 UTC)
    std::optional<RestoredValues> restored_values;
    std::vector<std::string> messages;         // for standard error, one line each, without the program's name
};

// Carries out the plan's file steps. Each step that fails is reported and
// the others still run: the page starts in any case.
[[nodiscard]] StartSteps carry_out_start(const StartPlan& plan, const StorageFolders& folders,
                                         const std::optional<std::string>& good_copy);

struct StorageStartup {
    bool open_storage = true;                  // false: the web view must leave the files unopened
    std::uint64_t stored_bytes = 0;            // the live files or the copy, the larger: the margin's base
    std::optional<std::string> restored_from;  // as in StartSteps
    std::optional<RestoredValues> restored_values;
    std::vector<std::string> messages;         // as in StartSteps, the disk's state first
};

// All of it, before the web view starts: looks at the files, plans, and carries
// the plan out. `shown_folder` is the data folder as the line about a nearly
// full disk names it.
[[nodiscard]] StorageStartup start_storage(const StorageFolders& folders, std::optional<std::uint64_t> free_bytes,
                                           const std::string& shown_folder);

// Tries of a copy at close, and the pause between them: a file that changed
// or went while being copied (the engine finishing its journal) is tried again.
inline constexpr int kCloseCopyTries = 5;
inline constexpr std::chrono::milliseconds kCloseCopyPause{200};

// After the web view has ended: copies the live files when they are healthy,
// there is room, and the disk was never low in this run. A message when the
// copy failed, else nullopt. `pause` waits between tries.
[[nodiscard]] std::optional<std::string> copy_at_close(const StorageFolders& folders,
                                                       std::optional<std::uint64_t> free_bytes, bool space_was_low,
                                                       const std::function<void(std::chrono::milliseconds)>& pause);

}  // namespace clavora::core
