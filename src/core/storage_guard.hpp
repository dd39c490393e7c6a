#pragma once
// When the web view may open the stored progress, and when to copy it or put
// its copy back. WebKit treats a storage database it cannot open or write as
// damaged and starts afresh, so it must never meet a disk that is nearly full.
//
// Measured with WebKitGTK 2.50: the local-storage database is SQLite in WAL
// mode and the journal is not folded back into the database while the page
// runs. Each saved value adds its whole size (in 4 KiB pages) to the journal:
// 50 saves of an 18 KB value grew it by 550 KB, 400 saves of 35 KB by 16 MB.
// Opening the database folds the journal in, which needs room for the
// database to grow by as much again.

#include <cstdint>
#include <optional>

namespace clavora::core {

inline constexpr std::uint64_t kMiB = 1024 * 1024;

// Room for months of progress (under 30 KB of text) saved several hundred
// times in one long session, whatever the storage holds already.
inline constexpr std::uint64_t kBaseMargin = 16 * kMiB;

// Free space below which the stored progress is not opened: the base margin,
// plus twice the storage as it is (folding in the journal, and one copy).
[[nodiscard]] std::uint64_t safe_margin(std::uint64_t storage_bytes);

// The live storage files as found before the web view starts.
enum class LiveStorage {
    Healthy,     // every database file opens and starts like a database
    Missing,     // no database file (a first start, or deleted)
    Unreadable,  // a file that cannot be read, or that is no database
};

struct StartPlan {
    bool open_storage = true;  // false: run with storage that leaves the files untouched
    bool restore = false;      // put the last good copy back first
    bool take_copy = false;    // copy the live files as the new last good copy
    bool set_aside = false;    // move unreadable live files aside, out of WebKit's way
};

struct StartFacts {
    std::optional<std::uint64_t> free_bytes;  // nullopt when the system cannot say
    std::uint64_t live_bytes = 0;
    std::uint64_t copy_bytes = 0;
    LiveStorage live = LiveStorage::Missing;
    bool have_copy = false;
};

// What to do at start-up. Free space that cannot be measured counts as enough:
// the write check still reports a folder that takes nothing.
[[nodiscard]] StartPlan plan_start(const StartFacts& facts);

// After the window has closed: copy the live files when they are healthy and
// there is room for the copy. A run that met a nearly full disk may have had
// writes refused, and WebKit may have started its storage afresh: its files
// never replace the last good copy.
[[nodiscard]] bool copy_after_close(std::optional<std::uint64_t> free_bytes, std::uint64_t live_bytes,
                                    LiveStorage live, bool space_was_low);

// What the page is told about free space while it runs.
struct SpaceReport {
    bool low = false;
    std::uint64_t free_bytes = 0;
    bool operator==(const SpaceReport&) const = default;
};

// Follows the free space while the window is open. Space is low below the
// safe margin, and counts as back only a little above it, so that a disk at
// the border does not make the notice come and go. While low, the page is
// told again when the free space has moved by a report step.
class SpaceWatch {
public:
    static constexpr std::uint64_t kClearAbove = kMiB;
    static constexpr std::uint64_t kReportStep = 256 * 1024;

    // One reading; the new report when the page should hear of it, else
    // nullopt. A reading that failed changes nothing.
    [[nodiscard]] std::optional<SpaceReport> observe(std::optional<std::uint64_t> free_bytes,
                                                     std::uint64_t storage_bytes);

    // Space was low at some reading since the watch began.
    [[nodiscard]] bool was_low() const { return was_low_; }

private:
    SpaceReport told_{};
    bool was_low_ = false;
};

}  // namespace clavora::core
