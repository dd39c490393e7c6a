#pragma once
// The last good copy of the web view's local-storage files, kept beside them
// in the data folder. A copy is written under a temporary name, flushed to
// disk and only then renamed into place, so there is never a half copy; the
// previous copy is kept until the new one is complete.
//
// Two engines keep the files: WebKitGTK as SQLite databases, WebView2 as a
// LevelDB folder. Only what a copy holds and how a healthy folder looks
// differ; copying and putting back are the same for both. Paths are UTF-8.
// Errors are the C library's numbers (errno), on Windows too.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/storage_guard.hpp"

namespace clavora::core {

enum class StorageKind {
    WebKit,    // <name>.localstorage databases and their -wal journals
    WebView2,  // LevelDB: CURRENT, MANIFEST-*, numbered .log, .ldb and .sst files
};

struct StorageFolders {
    std::string live;     // the engine's own
    std::string copy;     // the last good copy
    std::string old;      // the good copy before it, from an earlier run
    std::string fresh;    // a copy being written
    std::string restore;  // the copy being put back
    std::string damaged;  // live files moved out of the engine's way
    StorageKind kind = StorageKind::WebKit;
};

// WebKitGTK's folder, <data>/localstorage, and the copies beside it.
[[nodiscard]] StorageFolders storage_folders(const std::string& data_folder);

// A file of the storage folder that belongs in a copy. WebKit: the databases
// and their journals (SQLite's shared-memory index is rebuilt from the
// journal). WebView2: LevelDB's files, without its lock and its own log.
[[nodiscard]] bool belongs_in_copy(std::string_view file_name, StorageKind kind = StorageKind::WebKit);

// The first bytes of a file are those of an SQLite database.
[[nodiscard]] bool is_database_header(std::string_view first_bytes);

// How the files of a storage folder stand. A WebKit folder is healthy when
// every non-empty database reads in full through SQLite (Linux) or starts
// like a database (Windows, which has no WebKit folder); a LevelDB folder
// when CURRENT names a manifest that is there and not empty.
[[nodiscard]] LiveStorage inspect_storage(const std::string& folder, StorageKind kind = StorageKind::WebKit);

// Bytes of the files that belong in a copy; 0 for a missing folder.
[[nodiscard]] std::uint64_t storage_bytes(const std::string& folder, StorageKind kind = StorageKind::WebKit);

// The two folders hold the same copied files, byte for byte.
[[nodiscard]] bool same_files(const std::string& a, const std::string& b, StorageKind kind = StorageKind::WebKit);

// The live WebKit folder lost a journal that the copy shows it needed: a
// database identical to the copy's, whose -wal the copy has and the live
// folder has not. The database alone opens, without the values in the journal.
[[nodiscard]] bool journal_lost(const std::string& live, const std::string& copy);

// Each key in a WebKit folder's databases and its value's length in UTF-16
// code units; nullopt when a database does not read in full (or on Windows).
[[nodiscard]] std::optional<std::map<std::string, std::size_t>> stored_values(const std::string& folder);

// The error of a copy whose files do not pass the check of inspect_storage:
// it replaces no copy.
inline constexpr int kCopyFailsCheck = EBADMSG;

// The folder holding the last good copy (the newer of the two kept, or the
// older when the newer is missing or damaged), or nullopt when there is none.
[[nodiscard]] std::optional<std::string> last_good_copy(const StorageFolders& folders);

// When a copy was taken: the time its newest file was written.
[[nodiscard]] std::optional<std::time_t> copy_time(const std::string& copy_folder,
                                                   StorageKind kind = StorageKind::WebKit);

// Copies the live files as the new last good copy, keeping the one before it
// as the older copy; nullopt on success (or when the live files equal the
// copy already), else the error number. On failure both copies are untouched.
// Files that change while being copied (the web view still writing) fail with
// EAGAIN, files that fail the check with kCopyFailsCheck.
[[nodiscard]] std::optional<int> take_copy(const StorageFolders& folders);

// Puts the copy in `from` back as the live files; what was live is moved to
// the damaged folder first. nullopt on success, else the error number.
[[nodiscard]] std::optional<int> restore_copy(const StorageFolders& folders, const std::string& from);

// Moves the live files to the damaged folder. nullopt on success.
[[nodiscard]] std::optional<int> set_aside_live(const StorageFolders& folders);

// The time as ISO 8601 UTC with seconds, e.g. "2026-12-16T22:39:00Z".
[[nodiscard]] std::string iso_utc(std::time_t t);

}  // namespace clavora::core
