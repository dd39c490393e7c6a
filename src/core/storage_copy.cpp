/*
 * Keeps safety copies of the web engine's local storage and puts one back when needed. The same
 * steps serve two storage formats, SQLite databases for WebKit and a LevelDB folder for WebView2,
 * and the kind decides which files count and how they are checked. Copies and restores are built
 * under a temporary name and flushed, then renamed into place, so a half-written folder never
 * bears a final name. Inner helpers return 0 or an errno, which the public steps turn into an
 * empty optional or the error.
 */
#include "core/storage_copy.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "core/utf8_path.hpp"
#ifndef _WIN32
#include "core/webkit_database.hpp"
#endif

namespace clavora::core {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDatabaseSuffix = ".localstorage";
// The length is given because the header's 16 bytes include the closing zero byte, which would
// otherwise be cut off.
constexpr std::string_view kHeader{"SQLite format 3\0", 16};
constexpr std::string_view kLevelDbCurrent = "CURRENT";
constexpr std::string_view kLevelDbManifest = "MANIFEST-";

bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// LevelDB's numbered files: 000003.log (the write-ahead log), 000005.ldb and
// the older 000005.sst (tables).
bool is_leveldb_numbered(std::string_view name) {
    // The split is at the first dot: "000003.log" gives "000003" and ".log", while "1.2.log" gives
    // the suffix ".2.log" and is refused. A leading dot is ruled out here because all_of accepts
    // an empty number.
    const auto dot = name.find('.');
    if (dot == 0 || dot == std::string_view::npos) return false;
    const std::string_view number = name.substr(0, dot), suffix = name.substr(dot);
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           (suffix == ".log" || suffix == ".ldb" || suffix == ".sst");
}

// The errno of a library error: std::filesystem may report the system's own
// codes on Windows.
int errno_of(const std::error_code& ec) {
    const int value = ec.default_error_condition().value();
    // An error must not turn into 0, which callers read as success.
    return value != 0 ? value : EIO;
}

// The C library's file calls, which report errno on both systems; on Windows
// they take the wide paths that std::filesystem holds.
#ifdef _WIN32
int open_for_reading(const fs::path& p) { return _wopen(p.c_str(), _O_RDONLY | _O_BINARY); }
// Binary mode keeps the C library from translating line ends, which would corrupt a database.
int open_new(const fs::path& p) { return _wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE); }
long read_some(int fd, char* to, std::size_t n) { return _read(fd, to, static_cast<unsigned>(n)); }
long write_some(int fd, const char* from, std::size_t n) { return _write(fd, from, static_cast<unsigned>(n)); }
int flush_file(int fd) { return _commit(fd) == 0 ? 0 : errno; }
int close_file(int fd) { return _close(fd); }
int make_folder(const fs::path& p) { return _wmkdir(p.c_str()) == 0 ? 0 : errno; }
int rename_path(const fs::path& from, const fs::path& to) { return _wrename(from.c_str(), to.c_str()) == 0 ? 0 : errno; }
// NTFS journals a rename itself, and a folder cannot be opened to flush it.
int sync_folder(const fs::path&) { return 0; }
void to_utc(std::time_t t, std::tm& tm) { gmtime_s(&tm, &t); }
#else
int open_for_reading(const fs::path& p) { return open(p.c_str(), O_RDONLY | O_CLOEXEC); }
// O_EXCL makes the call fail on an existing file instead of writing into it, and the mode keeps
// the copy private to the user.
int open_new(const fs::path& p) { return open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); }
long read_some(int fd, char* to, std::size_t n) { return static_cast<long>(read(fd, to, n)); }
long write_some(int fd, const char* from, std::size_t n) { return static_cast<long>(write(fd, from, n)); }
int flush_file(int fd) { return fsync(fd) == 0 ? 0 : errno; }
int close_file(int fd) { return close(fd); }
int make_folder(const fs::path& p) { return mkdir(p.c_str(), 0700) == 0 ? 0 : errno; }
int rename_path(const fs::path& from, const fs::path& to) { return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno; }
// Flushing a folder makes the new and renamed entries in it last through a power cut, which
// flushing the files alone does not promise. The fsync error wins over the one from close.
int sync_folder(const fs::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = fsync(fd) == 0 ? 0 : errno;
    const int closed = close(fd) == 0 ? 0 : errno;
    return error != 0 ? error : closed;
}
void to_utc(std::time_t t, std::tm& tm) { gmtime_r(&t, &tm); }
#endif

// Closes a descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) (void)close_file(fd_);
    }
    [[nodiscard]] int get() const { return fd_; }
    // Closes now, reporting the error a late write may only show here.
    [[nodiscard]] int close() {
        const int fd = fd_;
        // Cleared before closing, so the destructor does not close the same number again, even
        // when this close fails.
        fd_ = -1;
        return close_file(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Up to `size` bytes from the start of a file; nullopt with `error` set when
// it cannot be opened or read.
std::optional<std::string> read_start(const fs::path& file, std::size_t size, int& error) {
    // Makes a single successful read, so the result may be shorter than asked for, and is empty
    // for an empty file. Callers that need an exact length compare it themselves.
    Fd fd(open_for_reading(file));
    if (fd.get() < 0) {
        error = errno;
        return std::nullopt;
    }
    std::string text(size, '\0');
    long n = 0;
    do n = read_some(fd.get(), text.data(), size);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        error = errno;
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// The names of the files of a folder that belong in a copy, sorted.
std::optional<std::vector<std::string>> copied_files(const fs::path& folder, StorageKind kind, int& error) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    std::vector<std::string> names;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = utf8_of(it->path().filename());
        std::error_code type_error;
        // An entry whose type cannot be read is left out, as are folders with a matching name.
        if (belongs_in_copy(name, kind) && it->is_regular_file(type_error)) names.push_back(name);
    }
    // An error midway discards the names found so far, so a partial list is never taken for the
    // whole folder.
    if (ec) {
        error = errno_of(ec);
        return std::nullopt;
    }
    // The order matters to the callers: same_files compares two lists directly and inspect_leveldb
    // searches with binary_search.
    std::sort(names.begin(), names.end());
    return names;
}

// Copies one file into a new one and returns 0 only after its data has been flushed and the
// descriptor closed without error. A failure leaves the partial target behind, which or_remove
// clears together with its folder.
int copy_flushed(const fs::path& from, const fs::path& to) {
    Fd in(open_for_reading(from));
    if (in.get() < 0) return errno;
    Fd out(open_new(to));
    if (out.get() < 0) return errno;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const long n = read_some(in.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        std::size_t done = 0;
        // One write may take less than it was given, so the rest is offered again from where it
        // stopped.
        while (done < static_cast<std::size_t>(n)) {
            const long w = write_some(out.get(), buffer.data() + done, static_cast<std::size_t>(n) - done);
            if (w < 0 && errno == EINTR) continue;
            // A write that takes nothing sets no errno, and repeating it could loop forever, so it
            // is reported as a full disk.
            if (w <= 0) return w < 0 ? errno : ENOSPC;
            done += static_cast<std::size_t>(w);
        }
    }
    if (const int e = flush_file(out.get()); e != 0) return e;
    return out.close();
}

// Size and write time of one file. Equal lists before and after a copy are the sign that the
// sources stayed as they were.
struct Stamp {
    std::string name;
    std::uintmax_t size;
    fs::file_time_type written;
    bool operator==(const Stamp&) const = default;
};

std::vector<Stamp> stamps(const fs::path& folder, const std::vector<std::string>& names) {
    std::vector<Stamp> out;
    for (const auto& name : names) {
        const fs::path file = folder / path_from_utf8(name);
        std::error_code size_error, time_error;
        const std::uintmax_t size = fs::file_size(file, size_error);
        const fs::file_time_type written = fs::last_write_time(file, time_error);
        // A file that cannot be queried drops out of the list, so one that vanished during a copy
        // makes the two lists differ.
        if (!size_error && !time_error) out.push_back({name, size, written});
    }
    return out;
}

bool path_exists(const fs::path& path) {
    std::error_code ec;
    // Looks at the entry itself without following a link, so a dangling link counts as existing
    // and is not mistaken for a free name.
    return fs::exists(fs::symlink_status(path, ec));
}

int remove_tree(const fs::path& path) {
    std::error_code ec;
    // A path that does not exist is no error here, so callers need not check first.
    fs::remove_all(path, ec);
    return ec ? errno_of(ec) : 0;
}

fs::path parent_of(const fs::path& path) {
    const fs::path parent = path.parent_path();
    // A bare relative name has an empty parent, which cannot be opened for flushing. The current
    // folder stands in.
    return parent.empty() ? fs::path(".") : parent;
}

// Copies the storage files of `from` into a new folder `to`, flushed to
// disk. The sources must not change meanwhile.
int copy_folder(const fs::path& from, const fs::path& to, StorageKind kind) {
    int error = 0;
    const auto names = copied_files(from, kind, error);
    if (!names) return error;
    const auto before = stamps(from, *names);
    // Fails with EEXIST when the target is there, so callers clear it first and old files never
    // mix with new ones.
    if (const int e = make_folder(to); e != 0) return e;
    for (const auto& name : *names)
        if (const int e = copy_flushed(from / path_from_utf8(name), to / path_from_utf8(name)); e != 0) return e;
    // The files are copied one after the other, so a write in between could pair a database with a
    // journal of another moment. EAGAIN tells the caller that this copy cannot be used.
    if (stamps(from, *names) != before) return EAGAIN;
    return sync_folder(to);
}

// Runs a step, and on failure removes what it left behind.
int or_remove(int error, const fs::path& leftover) {
    // The first error is the one worth reporting, so a failed clean-up is ignored.
    if (error != 0) (void)remove_tree(leftover);
    return error;
}

std::optional<int> result(int error) { return error == 0 ? std::nullopt : std::optional<int>(error); }


// Missing means there is no database with content, Unreadable that at least one file cannot be
// used. One bad database decides for the whole folder, whatever the others hold.
LiveStorage inspect_webkit(const fs::path& folder, const std::vector<std::string>& names) {
    bool any = false;
    for (const auto& name : names) {
        int error = 0;
        const fs::path file = folder / path_from_utf8(name);
        const auto first = read_start(file, kHeader.size(), error);
        // Comes before the suffix check so that a journal that cannot be read also counts.
        if (!first) return LiveStorage::Unreadable;
        if (!ends_with(name, kDatabaseSuffix)) continue;  // a journal is read with its database
        if (first->empty()) continue;                     // an empty file holds nothing to lose
        if (!is_database_header(*first)) return LiveStorage::Unreadable;
#ifndef _WIN32
        // The header alone passes a truncated or half-written file, which the
        // engine then discards whole: only SQLite reading it all can tell. A
        // check that could not run (a full temporary folder) proves nothing.
        if (read_webkit_database(file).health == DatabaseReading::Health::Damaged) return LiveStorage::Unreadable;
#endif
        any = true;
    }
    return any ? LiveStorage::Healthy : LiveStorage::Missing;
}

// The whole contents of a small file; nullopt when it cannot be read.
std::optional<std::string> read_all(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    int error = 0;
    auto text = read_start(file, static_cast<std::size_t>(size), error);
    // Comparing with the size turns a short read, or a file that changed length meanwhile, into a
    // failure instead of a cut-off text.
    if (!text || text->size() != size) return std::nullopt;
    return text;
}

// LevelDB opens from CURRENT, which names the manifest listing its tables; a
// folder without either is one LevelDB cannot open, and would start afresh.
LiveStorage inspect_leveldb(const fs::path& folder, const std::vector<std::string>& names) {
    if (names.empty()) return LiveStorage::Missing;
    for (const auto& name : names) {
        int error = 0;
        // Reading one byte is enough to find a file that cannot be opened or read. An empty file
        // passes, since its read succeeds with no bytes.
        if (!read_start(folder / path_from_utf8(name), 1, error)) return LiveStorage::Unreadable;
    }
    int error = 0;
    const auto current = read_start(folder / std::string(kLevelDbCurrent), 256, error);
    if (!current) return LiveStorage::Unreadable;
    // CURRENT holds a name and a line end, such as "MANIFEST-000004" and a newline, so the line
    // end goes before the lookup.
    std::string manifest = *current;
    while (!manifest.empty() && (manifest.back() == '\n' || manifest.back() == '\r')) manifest.pop_back();
    // The list holds only regular files found in the folder, so the named manifest must really be
    // there.
    if (!manifest.starts_with(kLevelDbManifest) || !std::binary_search(names.begin(), names.end(), manifest))
        return LiveStorage::Unreadable;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(folder / manifest, ec);
    return ec || size == 0 ? LiveStorage::Unreadable : LiveStorage::Healthy;
}

}  // namespace

// The names all hang off one path: "/d" gives "/d/localstorage", "/d/localstorage-copy" and so on.
// Sharing a parent lets a rename move a folder into place without copying.
StorageFolders storage_folders(const std::string& data_folder) {
    const std::string live = data_folder + "/localstorage";
    return {live, live + "-copy", live + "-copy.old", live + "-copy.new", live + ".restore", live + ".damaged"};
}

bool belongs_in_copy(std::string_view name, StorageKind kind) {
    // Other files LevelDB keeps in the folder, such as LOCK and LOG, hold no stored values and are
    // left out.
    if (kind == StorageKind::WebView2)
        return name == kLevelDbCurrent || (name.starts_with(kLevelDbManifest) && name.size() > kLevelDbManifest.size()) ||
               is_leveldb_numbered(name);
    // The write-ahead log is copied with its database because it can hold committed changes that
    // the main file lacks. The "-shm" index is not, since SQLite can rebuild it from the log.
    return ends_with(name, kDatabaseSuffix) || ends_with(name, std::string(kDatabaseSuffix) + "-wal");
}

bool is_database_header(std::string_view first_bytes) { return first_bytes.substr(0, kHeader.size()) == kHeader; }

LiveStorage inspect_storage(const std::string& folder_text, StorageKind kind) {
    const fs::path folder = path_from_utf8(folder_text);
    int error = 0;
    const auto names = copied_files(folder, kind, error);
    // A folder that is not there is a normal first start. Any other failure, such as a lack of
    // permission, must not pass for having no data.
    if (!names) return error == ENOENT || error == ENOTDIR ? LiveStorage::Missing : LiveStorage::Unreadable;
    return kind == StorageKind::WebView2 ? inspect_leveldb(folder, *names) : inspect_webkit(folder, *names);
}

std::uint64_t storage_bytes(const std::string& folder_text, StorageKind kind) {
    const fs::path folder = path_from_utf8(folder_text);
    int error = 0;
    const auto names = copied_files(folder, kind, error);
    // A folder that cannot be listed counts as 0 bytes, the same as an empty one.
    if (!names) return 0;
    std::uint64_t total = 0;
    for (const auto& s : stamps(folder, *names)) total += static_cast<std::uint64_t>(s.size);
    return total;
}

// Compares contents, not write times, since a copied file has a time of its own. Anything that
// cannot be listed or read makes the answer false, so a doubtful case is treated as changed.
bool same_files(const std::string& a_text, const std::string& b_text, StorageKind kind) {
    const fs::path a = path_from_utf8(a_text), b = path_from_utf8(b_text);
    int error = 0;
    const auto names = copied_files(a, kind, error);
    const auto other = copied_files(b, kind, error);
    if (!names || !other || *names != *other) return false;
    for (const auto& name : *names) {
        const auto x = read_all(a / path_from_utf8(name)), y = read_all(b / path_from_utf8(name));
        if (!x || !y || *x != *y) return false;
    }
    return true;
}

// Tells whether the live folder has lost a write-ahead log whose changes the copy still holds.
// That takes three signs for one database: a non-empty log in the copy, no log beside the live
// file, and two identical main files.
bool journal_lost(const std::string& live_text, const std::string& copy_text) {
    const fs::path live = path_from_utf8(live_text), copy = path_from_utf8(copy_text);
    int error = 0;
    const auto names = copied_files(copy, StorageKind::WebKit, error);
    if (!names) return false;
    for (const auto& name : *names) {
        if (!ends_with(name, kDatabaseSuffix)) continue;
        const fs::path journal = path_from_utf8(name + "-wal");
        std::error_code ec;
        const bool copy_has_journal = fs::file_size(copy / journal, ec) > 0 && !ec;
        if (!copy_has_journal || path_exists(live / journal)) continue;
        // A log also disappears in normal use, when SQLite merges it into the database. The main
        // file then differs from the copy's, so identical bytes show that the changes were not
        // merged.
        const auto here = read_all(live / path_from_utf8(name)), there = read_all(copy / path_from_utf8(name));
        if (here && there && *here == *there) return true;
    }
    return false;
}

std::optional<std::map<std::string, std::size_t>> stored_values(const std::string& folder_text) {
#ifdef _WIN32
    (void)folder_text;
    return std::nullopt;
#else
    const fs::path folder = path_from_utf8(folder_text);
    int error = 0;
    const auto names = copied_files(folder, StorageKind::WebKit, error);
    if (!names) return std::nullopt;
    std::map<std::string, std::size_t> values;
    for (const auto& name : *names) {
        if (!ends_with(name, kDatabaseSuffix)) continue;
        std::error_code ec;
        // An empty database file holds no values and is passed over, as in inspect_webkit.
        if (fs::file_size(folder / path_from_utf8(name), ec) == 0 || ec) continue;
        const auto reading = read_webkit_database(folder / path_from_utf8(name));
        // One database that cannot be read in full voids the answer, because a partial map would
        // look like a complete one.
        if (reading.health != DatabaseReading::Health::Sound) return std::nullopt;
        // insert keeps the entry already present, so for a key found in several databases the
        // first file by name wins.
        values.insert(reading.values.begin(), reading.values.end());
    }
    return values;
#endif
}

std::optional<std::string> last_good_copy(const StorageFolders& folders) {
    // The newer copy is preferred. The older one answers when the newer is damaged, or absent
    // because take_copy was cut off between its two renames.
    for (const std::string* folder : {&folders.copy, &folders.old})
        if (inspect_storage(*folder, folders.kind) == LiveStorage::Healthy) return *folder;
    return std::nullopt;
}

// Gives the newest write time among the copy's files, or nothing when there are none or the folder
// cannot be listed.
std::optional<std::time_t> copy_time(const std::string& copy_folder, StorageKind kind) {
    const fs::path folder = path_from_utf8(copy_folder);
    int error = 0;
    const auto names = copied_files(folder, kind, error);
    if (!names) return std::nullopt;
    std::optional<std::time_t> latest;
    for (const auto& s : stamps(folder, *names)) {
        // The file clock's epoch is the library's own: measured from now on both clocks.
        const auto age = std::chrono::duration_cast<std::chrono::system_clock::duration>(fs::file_time_type::clock::now() - s.written);
        const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - age);
        if (!latest || t > *latest) latest = t;
    }
    return latest;
}

// Builds and checks the new copy in full before touching the kept ones, then moves copy to old and
// the new one to copy. An error before those moves leaves both kept copies as they were.
std::optional<int> take_copy(const StorageFolders& f) {
    const fs::path live = path_from_utf8(f.live), copy = path_from_utf8(f.copy), old = path_from_utf8(f.old),
                   fresh = path_from_utf8(f.fresh);
    const bool copy_good = inspect_storage(f.copy, f.kind) == LiveStorage::Healthy;
    // Nothing new since the last good copy: both kept copies stay as they are,
    // so that the older one still holds an earlier run.
    if (copy_good && same_files(f.live, f.copy, f.kind)) return std::nullopt;
    // An earlier run that was cut off may have left this folder, and copy_folder needs the name to
    // be free.
    if (const int e = remove_tree(fresh); e != 0) return e;
    if (const int e = or_remove(copy_folder(live, fresh, f.kind), fresh); e != 0) return e;
    // Only files the engine will read in full ever replace a copy.
    switch (inspect_storage(f.fresh, f.kind)) {
        case LiveStorage::Healthy: break;
        case LiveStorage::Missing: return or_remove(ENOENT, fresh);
        case LiveStorage::Unreadable: return or_remove(kCopyFailsCheck, fresh);
    }
    if (copy_good) {
        // The copy becomes the older one; the one before it goes.
        if (const int e = remove_tree(old); e != 0) return or_remove(e, fresh);
        if (const int e = rename_path(copy, old); e != 0) return or_remove(e, fresh);
    } else if (path_exists(copy)) {
        // A damaged copy, or one left half replaced: the older one is the good one and stays.
        if (const int e = remove_tree(copy); e != 0) return or_remove(e, fresh);
    }
    // Between the last rename and this one no folder is called copy. A stop here leaves the older
    // copy for last_good_copy, and the next take_copy finds nothing good under copy and so keeps
    // that older one.
    if (const int e = rename_path(fresh, copy); e != 0) return or_remove(e, fresh);
    return result(sync_folder(parent_of(copy)));
}

// Moves the live folder out of the way instead of deleting it, so its contents can still be looked
// at. One such folder is kept: an earlier one is removed first. With no live folder there is
// nothing to do, which counts as success.
std::optional<int> set_aside_live(const StorageFolders& f) {
    const fs::path live = path_from_utf8(f.live), damaged = path_from_utf8(f.damaged);
    if (!path_exists(live)) return std::nullopt;
    if (const int e = remove_tree(damaged); e != 0) return e;
    if (const int e = rename_path(live, damaged); e != 0) return e;
    return result(sync_folder(parent_of(live)));
}

// Puts a copy back as the live storage without using it up, since the files are copied again and
// not moved.
std::optional<int> restore_copy(const StorageFolders& f, const std::string& from) {
    const fs::path live = path_from_utf8(f.live), restore = path_from_utf8(f.restore);
    if (const int e = remove_tree(restore); e != 0) return e;
    // The slow part that may run out of space comes first, while the live folder is still in
    // place. If it fails, the live storage has not been touched.
    if (const int e = or_remove(copy_folder(path_from_utf8(from), restore, f.kind), restore); e != 0) return e;
    // The live name must be free before the rename below.
    if (const auto e = set_aside_live(f)) return or_remove(*e, restore);
    // The engine's folders above the live one may be gone with it (WebView2's profile deleted).
    std::error_code ec;
    fs::create_directories(parent_of(live), ec);
    if (ec) return or_remove(errno_of(ec), restore);
    // Both names should lie on one file system, as a rename cannot cross to another.
    if (const int e = rename_path(restore, live); e != 0) return or_remove(e, restore);
    return result(sync_folder(parent_of(live)));
}

std::string iso_utc(std::time_t t) {
    std::tm tm{};
    to_utc(t, tm);
    char text[32] = {};
    // Time 0 gives "1970-01-01T00:00:00Z", 20 characters, so the buffer has room to spare for
    // ordinary years.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace clavora::core
