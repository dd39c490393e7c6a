/*
 * Finds child processes that are still alive by reading the proc file system, and offers a polling
 * loop with a time limit. running_children feeds each thread's child list through parse_pid_list
 * and each child's stat line through process_state. wait_until knows nothing of processes; it only
 * repeats the check it is given.
 */
#include "core/engine_exit.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace clavora::core {

std::vector<int> parse_pid_list(std::string_view text) {
    std::vector<int> pids;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n')) ++i;
        if (i == text.size()) break;
        int pid = 0;
        const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), pid);
        // The end test comes before the dereference, and a number must be followed by a separator:
        // "12 345x 7" yields only 12.
        if (ec != std::errc() || pid <= 0 || (end != text.data() + text.size() && *end != ' ' && *end != '\n')) break;
        pids.push_back(pid);
        i = static_cast<std::size_t>(end - text.data());
    }
    return pids;
}

char process_state(std::string_view stat_line) {
    const auto close = stat_line.rfind(')');
    if (close == std::string_view::npos || close + 2 >= stat_line.size() || stat_line[close + 1] != ' ') return '\0';
    return stat_line[close + 2];
}

namespace {

std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::vector<int> running_children(const std::string& proc_self) {
    std::vector<int> running;
#ifdef __linux__
    namespace fs = std::filesystem;
    std::error_code ec;
    // Each thread lists the children it started: the engine may start its
    // processes from any of them.
    for (fs::directory_iterator it(fs::path(proc_self) / "task", ec), end; !ec && it != end; it.increment(ec)) {
        for (const int pid : parse_pid_list(read_text(it->path() / "children"))) {
            // A child that ended since the list was read has no stat file; read_text then gives an
            // empty string, the state is '\0' and the child is left out.
            const char state = process_state(read_text(fs::path(proc_self).parent_path() / std::to_string(pid) / "stat"));
            if (state != '\0' && state != 'Z' && state != 'X') running.push_back(pid);
        }
    }
#else
    (void)proc_self;
#endif
    return running;
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit, std::chrono::milliseconds step,
                const SteadyNow& now, const std::function<void(std::chrono::milliseconds)>& pause) {
    const auto deadline = now() + limit;
    for (;;) {
        // Asked before the clock, so even a zero limit gets one try. With a limit of 250 ms and a
        // step of 100 ms the pauses are 100, 100 and 50, followed by a last try.
        if (done()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now());
        if (left <= std::chrono::milliseconds::zero()) return false;
        pause(std::min(step, left));
    }
}

}  // namespace clavora::core
