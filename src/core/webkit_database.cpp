/*
 * Finds out whether a local-storage database is sound by letting SQLite open a private copy of it.
 * read_webkit_database copies the file and its journal into a ScratchFolder and opens the copy;
 * check runs SQLite's own check, and only a sound result goes on to read_values, which adds the
 * keys and value lengths. SQLite errors on the way pass through failure, which sorts them into
 * Damaged or Unchecked, while file-system errors are Unchecked.
 */
#include "core/webkit_database.hpp"

#include <sqlite3.h>
#include <stdlib.h>

#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

namespace clavora::core {

namespace {

namespace fs = std::filesystem;

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// A folder of its own under the temporary folder, removed with everything in it.
class ScratchFolder {
public:
    // path_ stays empty when there is no temporary folder or mkdtemp fails; the caller has to test
    // path() before use.
    ScratchFolder() {
        std::error_code ec;
        const fs::path base = fs::temp_directory_path(ec);
        if (ec) return;
        // mkdtemp overwrites the six X in place, so the pattern must be a writable string, and it
        // creates the folder for this user alone.
        std::string pattern = (base / "clavora-check.XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    // A second owner would remove the folder while the first still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

DatabaseReading refused(DatabaseReading::Health health, std::string problem) {
    DatabaseReading r;
    r.health = health;
    r.problem = std::move(problem);
    return r;
}

bool is_damage(int code) {
    // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and
    // 267 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT ||
           primary == SQLITE_MISMATCH || primary == SQLITE_RANGE;
}

// db may be null, as when SQLite could not allocate a handle; the text then comes from the code
// alone.
DatabaseReading failure(sqlite3* db, int code) {
    return refused(is_damage(code) ? DatabaseReading::Health::Damaged : DatabaseReading::Health::Unchecked,
                   db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

// The check's rows: "ok" alone when nothing is wrong, else one line per fault.
DatabaseReading check(sqlite3* db, std::uintmax_t bytes) {
    sqlite3_stmt* raw = nullptr;
    const char* pragma = bytes <= kFullCheckBytes ? "PRAGMA integrity_check" : "PRAGMA quick_check";
    if (const int rc = sqlite3_prepare_v2(db, pragma, -1, &raw, nullptr); rc != SQLITE_OK) return failure(db, rc);
    const Statement st(raw);
    std::string faults;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        const std::string_view line = text ? text : "";
        if (line != "ok") faults += (faults.empty() ? "" : "; ") + std::string(line);
    }
    // The loop also ends on an error; only SQLITE_DONE proves that the check ran to its end, so a
    // broken-off one never counts as sound.
    if (rc != SQLITE_DONE) return failure(db, rc);
    if (!faults.empty()) return refused(DatabaseReading::Health::Damaged, faults);
    DatabaseReading sound;
    sound.health = DatabaseReading::Health::Sound;
    return sound;
}

// Every key and value, read to the end so that each page they sit on is read.
DatabaseReading read_values(sqlite3* db, DatabaseReading checked) {
    // `checked` arrives as Sound and is returned with the values filled in; a failure returns a
    // fresh reading instead, dropping values already gathered.
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM ItemTable", -1, &raw, nullptr);
    if (rc != SQLITE_OK) {
        // A database WebKit has not yet given its table holds nothing to lose.
        if (std::string_view(sqlite3_errmsg(db)).starts_with("no such table")) return checked;
        return failure(db, rc);
    }
    const Statement st(raw);
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        (void)sqlite3_column_blob(st.get(), 1);
        // The length is asked for after the value has been fetched, the order SQLite recommends;
        // 10 bytes are stored as length 5.
        const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(st.get(), 1));
        if (key) checked.values[key] = bytes / 2;  // WebKit keeps values as UTF-16
    }
    if (rc != SQLITE_DONE) return failure(db, rc);
    return checked;
}

}  // namespace

DatabaseReading read_webkit_database(const fs::path& database) {
    // Declared first and so destroyed last: the database is closed before its folder is removed.
    const ScratchFolder scratch;
    if (scratch.path().empty()) return refused(DatabaseReading::Health::Unchecked, "no scratch folder for the check");
    const fs::path copy = scratch.path() / "check.db";
    std::error_code ec;
    fs::copy_file(database, copy, ec);
    if (ec) return refused(DatabaseReading::Health::Unchecked, ec.message());
    fs::path journal = database;
    // SQLite finds a journal by adding "-wal" to the database's name, so the copy must be called
    // "check.db-wal" or its newest writes would be missed.
    journal += "-wal";
    if (fs::exists(journal, ec)) {
        fs::copy_file(journal, fs::path(copy.string() + "-wal"), ec);
        if (ec) return refused(DatabaseReading::Health::Unchecked, ec.message());
    }
    const std::uintmax_t bytes = fs::file_size(copy, ec);

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // Takes the handle before the result is looked at, because sqlite3_open_v2 usually gives one
    // even when it fails, and that must be closed too.
    const Database db(raw);
    if (rc != SQLITE_OK) return failure(db.get(), rc);
    // A size that could not be read counts as 0, which selects the full check.
    DatabaseReading checked = check(db.get(), ec ? 0 : bytes);
    if (checked.health != DatabaseReading::Health::Sound) return checked;
    return read_values(db.get(), std::move(checked));
}

}  // namespace clavora::core
