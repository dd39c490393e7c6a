#include "core/storage_copy.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace clavora::core {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDatabaseSuffix = ".localstorage";
constexpr std::string_view kHeader{"SQLite format 3\0", 16};

bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Closes a descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] int get() const { return fd_; }
    // Closes now, reporting the error a late write may only show here.
    [[nodiscard]] int close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// The names of the files of a folder that belong in a copy, sorted.
std::optional<std::vector<std::string>> copied_files(const std::string& folder, int& error) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        error = errno;
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!belongs_in_copy(name)) continue;
        struct stat st {};
        if (stat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

int sync_path(const std::string& path, int flags) {
    Fd fd(open(path.c_str(), flags | O_CLOEXEC));
    if (fd.get() < 0) return errno;
    if (fsync(fd.get()) != 0) return errno;
    return fd.close();
}

int sync_folder(const std::string& folder) { return sync_path(folder, O_RDONLY | O_DIRECTORY); }

int copy_file(const std::string& from, const std::string& to) {
    Fd in(open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return errno;
    Fd out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0) return errno;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t n = read(in.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(n)) {
            const ssize_t w = write(out.get(), buffer.data() + done, static_cast<std::size_t>(n) - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return w < 0 ? errno : ENOSPC;
            done += static_cast<std::size_t>(w);
        }
    }
    if (fsync(out.get()) != 0) return errno;
    return out.close();
}

struct Stamp {
    std::string name;
    off_t size;
    std::int64_t mtime_ns;
    bool operator==(const Stamp&) const = default;
};

std::vector<Stamp> stamps(const std::string& folder, const std::vector<std::string>& names) {
    std::vector<Stamp> out;
    for (const auto& name : names) {
        struct stat st {};
        if (stat((folder + "/" + name).c_str(), &st) != 0) continue;
        out.push_back({name, st.st_size,
                       static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    return out;
}

bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

int remove_tree(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    return ec ? ec.value() : 0;
}

int rename_path(const std::string& from, const std::string& to) { return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno; }

std::string parent_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Copies the storage files of `from` into a new folder `to`, flushed to
// disk. The sources must not change meanwhile.
int copy_folder(const std::string& from, const std::string& to) {
    int error = 0;
    const auto names = copied_files(from, error);
    if (!names) return error;
    const auto before = stamps(from, *names);
    if (mkdir(to.c_str(), 0700) != 0) return errno;
    for (const auto& name : *names)
        if (const int e = copy_file(from + "/" + name, to + "/" + name); e != 0) return e;
    if (stamps(from, *names) != before) return EAGAIN;
    return sync_folder(to);
}

// Runs a step, and on failure removes what it left behind.
int or_remove(int error, const std::string& leftover) {
    if (error != 0) (void)remove_tree(leftover);
    return error;
}

std::optional<int> result(int error) { return error == 0 ? std::nullopt : std::optional<int>(error); }

}  // namespace

StorageFolders storage_folders(const std::string& data_folder) {
    const std::string live = data_folder + "/localstorage";
    return {live, live + "-copy", live + "-copy.old", live + "-copy.new", live + ".restore", live + ".damaged"};
}

bool belongs_in_copy(std::string_view name) {
    return ends_with(name, kDatabaseSuffix) || ends_with(name, std::string(kDatabaseSuffix) + "-wal");
}

bool is_database_header(std::string_view first_bytes) { return first_bytes.substr(0, kHeader.size()) == kHeader; }

LiveStorage inspect_storage(const std::string& folder) {
    int error = 0;
    const auto names = copied_files(folder, error);
    if (!names) return error == ENOENT || error == ENOTDIR ? LiveStorage::Missing : LiveStorage::Unreadable;
    bool any = false;
    for (const auto& name : *names) {
        Fd fd(open((folder + "/" + name).c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0) return LiveStorage::Unreadable;
        if (!ends_with(name, kDatabaseSuffix)) continue;  // a journal only needs to open
        char first[16] = {};
        ssize_t n = 0;
        do n = read(fd.get(), first, sizeof first);
        while (n < 0 && errno == EINTR);
        if (n < 0) return LiveStorage::Unreadable;
        if (n == 0) continue;  // an empty file holds nothing to lose
        if (!is_database_header(std::string_view(first, static_cast<std::size_t>(n)))) return LiveStorage::Unreadable;
        any = true;
    }
    return any ? LiveStorage::Healthy : LiveStorage::Missing;
}

std::uint64_t storage_bytes(const std::string& folder) {
    int error = 0;
    const auto names = copied_files(folder, error);
    if (!names) return 0;
    std::uint64_t total = 0;
    for (const auto& s : stamps(folder, *names)) total += static_cast<std::uint64_t>(s.size);
    return total;
}

std::optional<std::string> last_good_copy(const StorageFolders& folders) {
    for (const std::string* folder : {&folders.copy, &folders.old})
        if (inspect_storage(*folder) == LiveStorage::Healthy) return *folder;
    return std::nullopt;
}

std::optional<std::time_t> copy_time(const std::string& copy_folder) {
    int error = 0;
    const auto names = copied_files(copy_folder, error);
    if (!names) return std::nullopt;
    std::optional<std::time_t> latest;
    for (const auto& name : *names) {
        struct stat st {};
        if (stat((copy_folder + "/" + name).c_str(), &st) == 0 && (!latest || st.st_mtime > *latest))
            latest = st.st_mtime;
    }
    return latest;
}

std::optional<int> take_copy(const StorageFolders& f) {
    if (const int e = remove_tree(f.fresh); e != 0) return e;
    if (const int e = or_remove(copy_folder(f.live, f.fresh), f.fresh); e != 0) return e;
    // The previous copy stays, under its old name, until the new one is in place.
    if (exists(f.copy)) {
        if (inspect_storage(f.old) == LiveStorage::Healthy && inspect_storage(f.copy) != LiveStorage::Healthy) {
            // A copy that was being replaced when the program stopped: the older one is the good one.
            if (const int e = remove_tree(f.copy); e != 0) return or_remove(e, f.fresh);
        } else {
            if (const int e = remove_tree(f.old); e != 0) return or_remove(e, f.fresh);
            if (const int e = rename_path(f.copy, f.old); e != 0) return or_remove(e, f.fresh);
        }
    }
    if (const int e = rename_path(f.fresh, f.copy); e != 0) return or_remove(e, f.fresh);
    if (const int e = sync_folder(parent_of(f.copy)); e != 0) return e;
    (void)remove_tree(f.old);
    return std::nullopt;
}

std::optional<int> set_aside_live(const StorageFolders& f) {
    if (!exists(f.live)) return std::nullopt;
    if (const int e = remove_tree(f.damaged); e != 0) return e;
    if (const int e = rename_path(f.live, f.damaged); e != 0) return e;
    return result(sync_folder(parent_of(f.live)));
}

std::optional<int> restore_copy(const StorageFolders& f, const std::string& from) {
    if (const int e = remove_tree(f.restore); e != 0) return e;
    if (const int e = or_remove(copy_folder(from, f.restore), f.restore); e != 0) return e;
    if (const auto e = set_aside_live(f)) return or_remove(*e, f.restore);
    if (const int e = rename_path(f.restore, f.live); e != 0) return or_remove(e, f.restore);
    return result(sync_folder(parent_of(f.live)));
}

std::string iso_utc(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace clavora::core
