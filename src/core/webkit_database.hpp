#pragma once
// WebKitGTK's local-storage database read by SQLite itself: a file can start
// like a database and still be one WebKit discards as malformed when it opens
// it (a truncated or half-written file, zeroed pages, a wrong page size), and
// with it every stored value. Linux only; the files are never changed.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace clavora::core {

struct DatabaseReading {
    enum class Health {
        Sound,      // SQLite opens it, its check passes, and every value reads
        Damaged,    // SQLite finds it malformed or no database, or its check finds faults
        Unchecked,  // the check could not run (no room for the scratch copy, an I/O error):
                    // nothing is known against the file, so it must not count as damaged
    };
    Health health = Health::Unchecked;
    // Each stored key and the length of its value in UTF-16 code units (as the
    // page's localStorage counts it).
    std::map<std::string, std::size_t> values;
    std::string problem;  // SQLite's or the system's words when not sound
};

// Files up to this size get SQLite's full integrity check, larger ones the
// quicker structural one.
inline constexpr std::uintmax_t kFullCheckBytes = 4 * 1024 * 1024;

// Reads `database` with its -wal journal as SQLite would open them, from a
// scratch copy in the system's temporary folder: opening a database in WAL
// mode writes to it (the shared index, folding the journal in), and the
// originals belong to the engine or are the last good copy.
[[nodiscard]] DatabaseReading read_webkit_database(const std::filesystem::path& database);

}  // namespace clavora::core
